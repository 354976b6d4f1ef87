// The modal dialogs that the whole program shares.
//
// A `gpointer parent` is a widget, a screen or null. Every function here but the manual's runs a nested
// main loop, during which the parent may be destroyed; the answer is then the one for "cancel".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "glue/ref.h"
#include "kestro-vfs/jobs/kestro-vfs-job.h"
#include "qel/qel-dialog-run.h"

struct KestroFile;
struct KestroVfsInfo;

// Shows the formatted text and, when there is one, the error's message, each with a full stop added.
void kestro_dialogs_show_error(gpointer parent, const GError* error, const char* format, ...)
    G_GNUC_PRINTF(3, 4);

struct KestroDialogButton {
  const char* label;  // a stock id, or a translated text with its mnemonic
  int response;
};

struct KestroQuestion {
  GtkMessageType type = GTK_MESSAGE_QUESTION;
  std::string title{};  // what it is about, shown after the program's name; by default its type
  std::string primary{};
  std::string secondary{};
  std::vector<KestroDialogButton> buttons{};
  std::optional<int> default_response{};  // the last button's unless given
};

// The message box behind all questions and errors. It fits the screen whatever the texts, which stay
// selectable. Returns the response of the chosen button, and GTK_RESPONSE_CANCEL when the box went away in
// any other manner.
int kestro_dialogs_ask(gpointer parent, const KestroQuestion& question);

// Makes a new dialog modal to the parent's window and dependent on it, or puts it on the parent's screen.
void kestro_dialogs_set_parent(GtkWidget* dialog, gpointer parent);

// The same as its base, with a parent as kestro_dialogs_set_parent takes it.
class KestroDialogRun : public QelDialogRun {
 public:
  KestroDialogRun(GtkWidget* dialog, gpointer parent);
};

// The answers to a running job. `choices` is the mask of allowed answers.
KestroVfsJobResponse kestro_dialogs_show_job_ask(GtkWindow* parent, const std::string& message,
                                                 KestroVfsJobResponse choices);
KestroVfsJobResponse kestro_dialogs_show_job_ask_replace(GtkWindow* parent, KestroVfsInfo* source,
                                                         KestroVfsInfo* existing);
void kestro_dialogs_show_job_error(GtkWindow* parent, const GError* error);

// Asks for a new name and applies it; returns whether the file was renamed.
bool kestro_dialogs_show_rename_file(gpointer parent, KestroFile* file);

// The new text; nothing when cancelled or unchanged.
std::optional<std::string> kestro_dialogs_show_rename_text(gpointer parent, const std::string& text);

// Opens a page of the manual (null for its index) in the web browser. The anchor may be null.
void kestro_dialogs_show_help(gpointer parent, const char* page, const char* anchor);

// The formatted text is the comment below the program's name.
void kestro_dialogs_show_about(gpointer parent, const char* program_name, const char* format, ...)
    G_GNUC_PRINTF(3, 4);
