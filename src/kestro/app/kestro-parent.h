// A `parent` argument (a widget, a screen or null) in a form that stays usable across nested main loops.
#pragma once

#include "glue/ref.h"

class KestroParent {
 public:
  explicit KestroParent(gpointer parent) {
    if (GTK_IS_WIDGET(parent)) {
      GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(parent));
      if (GTK_IS_WINDOW(toplevel)) window_.reset(GTK_WINDOW(toplevel));
      screen_ = glue::retain(gtk_widget_get_screen(GTK_WIDGET(parent)));
    } else {
      screen_ = glue::retain(parent ? GDK_SCREEN(parent) : gdk_screen_get_default());
    }
  }

  // Null when there was none, or once it is destroyed.
  GtkWindow* window() const { return window_.get(); }
  GdkScreen* screen() const { return screen_.get(); }

  // The argument to pass on: the window while there is one, else the screen.
  gpointer get() const { return window_ ? static_cast<gpointer>(window()) : screen(); }

 private:
  glue::Weak<GtkWindow> window_;
  glue::Ref<GdkScreen> screen_;
};
