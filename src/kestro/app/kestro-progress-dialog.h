// Shows one running job (the property "job") under the window's "title" and "icon-name", and puts the job's
// questions and errors to the user. It responds GTK_RESPONSE_ACCEPT when the job ends; a negative answer
// cancels the job.
#pragma once

#include <string>

#include "glue/type.h"

struct KestroVfsJob;

#define KESTRO_TYPE_PROGRESS_DIALOG (kestro_progress_dialog_get_type())
GLUE_DECLARE_TYPE(KestroProgressDialog, kestro_progress_dialog, KESTRO, PROGRESS_DIALOG)

KestroVfsJob* kestro_progress_dialog_get_job(KestroProgressDialog* dialog);
void kestro_progress_dialog_set_job(KestroProgressDialog* dialog, KestroVfsJob* job);

// Such as "(5 minutes remaining)"; a single blank, which keeps the bar's height, when there is nothing to
// say.
std::string kestro_progress_dialog_format_remaining(gint64 elapsed_milliseconds, double percent);
