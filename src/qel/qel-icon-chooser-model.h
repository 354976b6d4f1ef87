// All icons of an icon theme as a list model, sorted by name without regard to case. There is one model
// for each theme, and it follows the theme's changes.
#pragma once

#include "glue/type.h"

#define QEL_TYPE_ICON_CHOOSER_MODEL (qel_icon_chooser_model_get_type())
GLUE_DECLARE_TYPE(QelIconChooserModel, qel_icon_chooser_model, QEL, ICON_CHOOSER_MODEL)

enum QelIconChooserContext {
  QEL_ICON_CHOOSER_CONTEXT_ACTIONS,
  QEL_ICON_CHOOSER_CONTEXT_ANIMATIONS,
  QEL_ICON_CHOOSER_CONTEXT_APPLICATIONS,
  QEL_ICON_CHOOSER_CONTEXT_CATEGORIES,
  QEL_ICON_CHOOSER_CONTEXT_DEVICES,
  QEL_ICON_CHOOSER_CONTEXT_EMBLEMS,
  QEL_ICON_CHOOSER_CONTEXT_EMOTES,
  QEL_ICON_CHOOSER_CONTEXT_INTERNATIONAL,
  QEL_ICON_CHOOSER_CONTEXT_MIME_TYPES,
  QEL_ICON_CHOOSER_CONTEXT_PLACES,
  QEL_ICON_CHOOSER_CONTEXT_STATUS,
  QEL_ICON_CHOOSER_CONTEXT_OTHER,
};

enum QelIconChooserModelColumn {
  QEL_ICON_CHOOSER_MODEL_COLUMN_CONTEXT,  // a QelIconChooserContext as an unsigned number
  QEL_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME,
  QEL_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME,
};

// The model of the theme of the widget's screen.
[[nodiscard]] glue::Ref<QelIconChooserModel> qel_icon_chooser_model_get_for_widget(GtkWidget* widget);
[[nodiscard]] glue::Ref<QelIconChooserModel> qel_icon_chooser_model_get_for_icon_theme(GtkIconTheme* theme);

[[nodiscard]] bool qel_icon_chooser_model_get_iter_for_icon(QelIconChooserModel* model, GtkTreeIter* iter,
                                                            const char* icon_name);
