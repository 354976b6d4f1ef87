// The application with the built-in renamers.
#pragma once

#include "kestro-sbr/kestro-sbr-provider.h"
#include "kestro/renamer/kestro-renamer-model.h"
#include "support/application.h"

using Names = std::vector<std::string>;

class RenamerTest : public test::ApplicationTest {
 protected:
  RenamerTest() { kestrox_provider_factory_set_builtin_extensions(&kestro_sbr_extension, 1); }
  ~RenamerTest() override { kestrox_provider_factory_release_default(); }

  // Each file holds its first name.
  static KestroFileList create(const Names& names) {
    for (const std::string& name : names) test::write_file(name, name);
    return files(names);
  }

  // "old>new" for each row once the preview is done, with a "!" for a clash.
  static Names preview(gpointer model) {
    test::settle();
    Names rows;
    GtkTreeModel* list = GTK_TREE_MODEL(model);
    GtkTreeIter iter;
    for (bool more = gtk_tree_model_get_iter_first(list, &iter); more;
         more = gtk_tree_model_iter_next(list, &iter)) {
      rows.push_back(glue::get_cell<std::string>(list, &iter, KESTRO_RENAMER_MODEL_COLUMN_OLDNAME) + ">" +
                     glue::get_cell<std::string>(list, &iter, KESTRO_RENAMER_MODEL_COLUMN_NEWNAME) +
                     (glue::get_cell<bool>(list, &iter, KESTRO_RENAMER_MODEL_COLUMN_CONFLICT) ? "!" : ""));
    }
    return rows;
  }

  // "name=content" for each file of the work folder.
  static Names on_disk() {
    Names entries = test::list_folder("");
    for (std::string& name : entries) name += "=" + test::read_file(name);
    return entries;
  }
};
