// Shared by the source files of KestroListModel.
#pragma once

#include "glue/glue.h"
#include "kestro/model/kestro-file-measure.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file-order.h"
#include "kestro/model/kestro-file-sequence.h"
#include "kestro/model/kestro-list-model.h"
#include "qel/qel-list-model.h"

struct KestroListModel {
  QelListModel parent;
  struct State {
    glue::Ref<KestroFolder> folder;
    glue::Ref<KestroFileMonitor> relay;
    KestroFileSequence rows;  // the folder's other files are the hidden ones
    glue::Source index_ahead;
    KestroFileOrder order;
    KestroDateStyle date_style = KESTRO_DATE_STYLE_SIMPLE;
    bool show_hidden = false;
    glue::Weak<GtkWidget> view;
    KestroFile* deleted = nullptr;  // while the deletion of its row is told

    glue::Connection files_changed;
    std::vector<glue::Connection> folder_handlers;
    glue::Source early_error;  // reports a listing that failed before the folder was set

    // The sum of the rows' sizes, for the status bar.
    struct Total {
      std::optional<gint64> bytes;
      bool outdated = true;
      bool selection_waits = false;  // for its own sum
      glue::Source recount;
      std::optional<KestroBackgroundMeasure> measuring;
    } total;
  } state;
};

struct KestroListModelClass {
  QelListModelClass parent;
};

// The text of any column but KESTRO_COLUMN_FILE.
std::string kestro_list_model_get_text(KestroListModel* self, KestroFile* file, KestroColumn column);

// For when rows came or went: the sum is unknown until it has been asked for and counted again.
void kestro_list_model_forget_total(KestroListModel* self);

// For when files changed: the sum stays on show while it is counted again.
void kestro_list_model_recheck_total(KestroListModel* self);
