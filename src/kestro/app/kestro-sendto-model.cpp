/*
 * Finds the "Send To" handlers that can take a given list of files. The handlers are read from
 * desktop files in the data folders, with a built-in mail entry added, and are kept until a watch
 * on those folders reports a change. The watch merely empties the list; the next request loads it
 * again. Each request then filters the list by the number of files, by whether some are in the
 * trash, and by type.
 */
#include "kestro/app/kestro-sendto-model.h"

#include <algorithm>
#include <unordered_set>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro-vfs/system/extra-resource.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestrox/kestrox.h"

struct KestroSendtoModel {
  GObject parent;
  struct State {
    std::vector<KestroVfsWatch> watches;
    KestroVfsMimeApplicationList handlers;  // by desktop id; empty until loaded, and when out of date
  } state;
};
GLUE_DEFINE_TYPE(KestroSendtoModel, kestro_sendto_model, G_TYPE_OBJECT)

namespace {

constexpr std::string_view kFolder = "Kestro/sendto/";

KestroVfsMimeApplicationList load_handlers() {
  KestroVfsMimeApplicationList handlers;
  const KestroVfsMimeVirtualDescription mail{_("Mail Recipient"), "internet-mail",
                                             "ostranel-sendto-email %F"};
  handlers.push_back(
      kestro_vfs_mime_application_new_from_file_virtual(nullptr, "ostranel-sendto-email.desktop", &mail));

  for (const std::string& name : extra_resource_match(MIVO_RESOURCE_DATA, "Kestro/sendto/*.desktop", true)) {
    // The built-in entry takes the place of this one.
    if (name == "Kestro/sendto/kestro-sendto-email.desktop") continue;
    // The desktop id is the name without its folder: the first 14 characters go, so
    // "Kestro/sendto/disc.desktop" gives "disc.desktop".
    if (const auto file_name = extra_resource_lookup(MIVO_RESOURCE_DATA, name))
      handlers.push_back(
          kestro_vfs_mime_application_new_from_file(file_name->c_str(), &name[kFolder.size()]));
  }

  // Must come before sorting, since the comparison asks each handler for its id. Sorting by id
  // gives an order that does not depend on the folders or the language.
  std::erase(handlers, nullptr);
  std::sort(handlers.begin(), handlers.end(), [](const auto& a, const auto& b) {
    return strcmp(kestro_vfs_mime_application_get_desktop_id(a.get()),
                  kestro_vfs_mime_application_get_desktop_id(b.get())) < 0;
  });
  return handlers;
}

void watch_folders(KestroSendtoModel* self) {
  for (const std::string& data_folder : extra_resource_dirs(MIVO_RESOURCE_DATA)) {
    const auto folder = kestro_vfs_path_new(data_folder + "/" + std::string(kFolder), nullptr);
    // A folder whose name makes no valid path is left unwatched.
    if (!folder) continue;
    self->state.watches.push_back(KestroVfsWatch::directory(
        folder.get(),
        [self](KestroVfsMonitorEvent, KestroVfsPath*, KestroVfsPath*) { self->state.handlers.clear(); }));
  }
}

// A handler that names no types takes everything. Otherwise each file has to fit, and the first
// that does not ends the search.
bool takes_types_of(KestroVfsMimeApplication* handler, const KestroFileList& files) {
  const std::vector<std::string>& types = kestro_vfs_mime_application_get_mime_types(handler);
  if (types.empty()) return true;

  const auto database = kestro_vfs_mime_database_get_default();
  // Types already found to fit, so that a thousand files of one type are checked against the
  // handler once.
  std::unordered_set<const KestroVfsMimeInfo*> accepted;
  KestroFileTypeReader reader;
  return std::all_of(files.begin(), files.end(), [&](const auto& file) {
    // As with applications, a name that suggests an accepted type spares reading the file.
    if (accepted.contains(kestro_file_peek_info(file.get())->mime_info.get())) return true;
    KestroVfsMimeInfo* type = reader.type_of(file.get());
    // A file whose type cannot be told does not rule the handler out.
    if (!type || accepted.contains(type)) return true;
    // Noting the type before it is checked does no harm: if it does not fit, all_of() stops and
    // the set is dropped.
    accepted.insert(type);
    // It is enough that the handler names one of the types that the database gives for this one.
    const auto kinds = kestro_vfs_mime_database_get_infos_for_info(database.get(), type);
    return std::any_of(kinds.begin(), kinds.end(), [&](const auto& kind) {
      return std::find(types.begin(), types.end(), kestro_vfs_mime_info_get_name(kind.get())) != types.end();
    });
  });
}

}  // namespace

static void kestro_sendto_model_class_init(KestroSendtoModelClass*) {}

static void kestro_sendto_model_init(KestroSendtoModel*) {}

glue::Ref<KestroSendtoModel> kestro_sendto_model_get_default() {
  return glue::shared_instance<KestroSendtoModel>(KESTRO_TYPE_SENDTO_MODEL);
}

KestroVfsMimeApplicationList kestro_sendto_model_get_matching(KestroSendtoModel* self,
                                                              const KestroFileList& files) {
  if (files.empty()) return {};
  auto& s = self->state;
  // Watching starts before loading, so a change that comes during the first load is not missed.
  if (s.watches.empty()) watch_folders(self);
  if (s.handlers.empty()) s.handlers = load_handlers();

  const bool any_trashed = std::any_of(files.begin(), files.end(),
                                       [](const auto& file) { return kestro_file_is_trashed(file.get()); });
  KestroVfsMimeApplicationList matching;
  for (const auto& handler : s.handlers) {
    const auto flags = kestro_vfs_mime_handler_get_flags(KESTRO_VFS_MIME_HANDLER(handler.get()));
    // The flags are tested first, as they cost little, while the types may call for reading the
    // files.
    if (files.size() > 1 && !(flags & KESTRO_VFS_MIME_HANDLER_SUPPORTS_MULTI)) continue;
    if (any_trashed && !(flags & KESTRO_VFS_MIME_HANDLER_SUPPORTS_URIS)) continue;
    if (takes_types_of(handler.get(), files)) matching.push_back(handler);
  }
  return matching;
}
