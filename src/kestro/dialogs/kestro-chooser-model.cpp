#include "kestro/dialogs/kestro-chooser-model.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/system/extra-resource.h"

namespace {

const char* name_of(const glue::Ref<KestroVfsMimeApplication>& application) {
  return kestro_vfs_mime_handler_get_name(KESTRO_VFS_MIME_HANDLER(application.get()));
}

// Reads all installed applications that open files, on a thread of its own.
class Loader {
 public:
  Loader()
      : thread_([this, folders = extra_resource_lookup_all(MIVO_RESOURCE_DATA, "applications/")] {
          run(folders);
        }) {}
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  ~Loader() {
    cancelled_ = true;
    thread_.join();
  }

  bool loaded() const { return loaded_; }

  // Sorted by name. Only once they are loaded.
  KestroVfsMimeApplicationList take_applications() { return std::move(applications_); }

 private:
  void run(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) read(folder, "");
    std::ranges::stable_sort(
        applications_, [](const auto& a, const auto& b) { return std::strcmp(name_of(a), name_of(b)) < 0; });
    loaded_ = true;
  }

  // `id` is the path below the applications folder, with dashes for slashes.
  void read(const std::string& file_name, const std::string& id) {
    struct stat status;
    if (stat(file_name.c_str(), &status) != 0) return;
    if (S_ISREG(status.st_mode) && id.ends_with(".desktop")) return add(file_name, id);
    if (!S_ISDIR(status.st_mode) || !visited_.emplace(status.st_dev, status.st_ino).second) return;

    const auto folder = glue::own(g_dir_open(file_name.c_str(), 0, nullptr));
    while (folder && !cancelled_) {
      const char* name = g_dir_read_name(folder.get());
      if (!name) break;
      // The folders that the lookup gives end with a slash already.
      const char* slash = file_name.ends_with('/') ? "" : "/";
      read(file_name + slash + name, id.empty() ? name : id + "-" + name);
    }
  }

  // The first entry of an id stands for it, also when it cannot be used or hides the application.
  void add(const std::string& file_name, const std::string& id) {
    if (!ids_.insert(id).second) return;
    auto application = kestro_vfs_mime_application_new_from_file(file_name.c_str(), id.c_str());
    if (!application || kestro_vfs_mime_application_get_mime_types(application.get()).empty()) return;
    if (kestro_vfs_mime_handler_get_flags(KESTRO_VFS_MIME_HANDLER(application.get())) &
        KESTRO_VFS_MIME_HANDLER_HIDDEN)
      return;
    applications_.push_back(std::move(application));
  }

  KestroVfsMimeApplicationList applications_;
  glue::StringSet ids_;
  std::set<std::pair<dev_t, ino_t>> visited_;  // links may lead in circles
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> loaded_ = false;
  std::thread thread_;  // last, so that it starts when all else is ready
};

}  // namespace

struct KestroChooserModel {
  GtkTreeStore parent;
  struct State {
    glue::Ref<KestroVfsMimeInfo> mime_info;
    std::optional<Loader> loader;
    glue::Source poll;
  } state;
};
GLUE_DEFINE_TYPE(KestroChooserModel, kestro_chooser_model, GTK_TYPE_TREE_STORE)

namespace {

constexpr guint kPollIntervalMs = 200;

void append_group(GtkTreeStore* store, const char* title, const char* icon,
                  const KestroVfsMimeApplicationList& applications) {
  GtkTreeIter group;
  gtk_tree_store_insert_with_values(store, &group, nullptr, -1, KESTRO_CHOOSER_MODEL_COLUMN_NAME, title,
                                    KESTRO_CHOOSER_MODEL_COLUMN_ICON, icon,
                                    KESTRO_CHOOSER_MODEL_COLUMN_WEIGHT, PANGO_WEIGHT_SEMIBOLD,
                                    KESTRO_CHOOSER_MODEL_COLUMN_WEIGHT_SET, TRUE, -1);
  for (const auto& application : applications) {
    const char* own_icon = kestro_vfs_mime_handler_lookup_icon_name(
        KESTRO_VFS_MIME_HANDLER(application.get()), gtk_icon_theme_get_default());
    gtk_tree_store_insert_with_values(store, nullptr, &group, -1, KESTRO_CHOOSER_MODEL_COLUMN_NAME,
                                      name_of(application), KESTRO_CHOOSER_MODEL_COLUMN_ICON, own_icon,
                                      KESTRO_CHOOSER_MODEL_COLUMN_APPLICATION, application.get(), -1);
  }
  if (!applications.empty()) return;
  gtk_tree_store_insert_with_values(store, nullptr, &group, -1, KESTRO_CHOOSER_MODEL_COLUMN_NAME,
                                    _("None available"), KESTRO_CHOOSER_MODEL_COLUMN_STYLE,
                                    PANGO_STYLE_ITALIC, KESTRO_CHOOSER_MODEL_COLUMN_STYLE_SET, TRUE, -1);
}

// Returns whether to go on polling.
bool fill_when_loaded(KestroChooserModel* self) {
  auto& s = self->state;
  if (!s.loader->loaded()) return true;
  auto others = s.loader->take_applications();
  s.loader.reset();

  const auto recommended = kestro_vfs_mime_database_get_applications(
      kestro_vfs_mime_database_get_default().get(), s.mime_info.get());
  for (const auto& listed : recommended)
    std::erase_if(others, [&](const auto& other) {
      return kestro_vfs_mime_application_equal(other.get(), listed.get());
    });

  append_group(GTK_TREE_STORE(self), _("Recommended Applications"),
               "preferences-desktop-default-applications", recommended);
  append_group(GTK_TREE_STORE(self), _("Other Applications"), "gnome-applications", others);
  g_object_notify(G_OBJECT(self), "loading");
  return false;
}

}  // namespace

static void kestro_chooser_model_class_init(KestroChooserModelClass* klass) {
  using Self = KestroChooserModel;
  glue::install_properties<Self>(
      klass, {{g_param_spec_boolean("loading", nullptr, nullptr, FALSE, glue::kReadable),
               kestro_chooser_model_get_loading},
              {g_param_spec_boxed("mime-info", nullptr, nullptr, KESTRO_VFS_TYPE_MIME_INFO,
                                  glue::kReadWrite | G_PARAM_CONSTRUCT_ONLY),
               [](Self* self) { return self->state.mime_info.get(); },
               [](Self* self, KestroVfsMimeInfo* info) { self->state.mime_info = glue::retain(info); }}});
}

static void kestro_chooser_model_init(KestroChooserModel* self) {
  GType columns[] = {G_TYPE_STRING,    G_TYPE_STRING,  KESTRO_VFS_TYPE_MIME_APPLICATION,
                     PANGO_TYPE_STYLE, G_TYPE_BOOLEAN, PANGO_TYPE_WEIGHT,
                     G_TYPE_BOOLEAN};
  gtk_tree_store_set_column_types(GTK_TREE_STORE(self), std::size(columns), columns);
  self->state.loader.emplace();
  self->state.poll =
      glue::timeout(G_PRIORITY_LOW, kPollIntervalMs, [self] { return fill_when_loaded(self); });
}

glue::Ref<KestroChooserModel> kestro_chooser_model_new(KestroVfsMimeInfo* mime_info) {
  return glue::adopt(glue::create<KestroChooserModel>(KESTRO_TYPE_CHOOSER_MODEL, "mime-info", mime_info));
}

bool kestro_chooser_model_get_loading(KestroChooserModel* model) {
  return model->state.loader.has_value();
}

KestroVfsMimeApplication* kestro_chooser_model_get_application(KestroChooserModel* model, GtkTreeIter* row) {
  return glue::get_cell<KestroVfsMimeApplication*>(GTK_TREE_MODEL(model), row,
                                                   KESTRO_CHOOSER_MODEL_COLUMN_APPLICATION);
}

bool kestro_chooser_model_remove(KestroChooserModel* model, GtkTreeIter* row, GError** error) {
  KestroVfsMimeApplication* application = kestro_chooser_model_get_application(model, row);
  if (!application) return true;
  if (!kestro_vfs_mime_database_remove_application(kestro_vfs_mime_database_get_default().get(), application,
                                                   error))
    return false;
  gtk_tree_store_remove(GTK_TREE_STORE(model), row);
  return true;
}
