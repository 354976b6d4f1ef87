// Running a modal dialog that anything may destroy meanwhile.
#pragma once

#include "glue/ref.h"

// Runs a dialog and hides it, but keeps it readable: it is destroyed when this object goes.
// A dialog that was destroyed meanwhile answers GTK_RESPONSE_NONE, and its children are gone.
class QelDialogRun {
 public:
  // The dialog depends on the window that holds `parent`. Null leaves that as it is.
  QelDialogRun(GtkWidget* dialog, GtkWidget* parent);
  QelDialogRun(const QelDialogRun&) = delete;
  QelDialogRun& operator=(const QelDialogRun&) = delete;
  ~QelDialogRun();

  int response() const { return response_; }

 private:
  glue::Ref<GtkWidget> dialog_;
  int response_ = GTK_RESPONSE_NONE;
};
