/*
 * Puts one GObject in front of the type lookup and the application lookup, and turns changes of
 * the applications into its "changed" signal. The public functions test their arguments and pass
 * the work to one of the two parts in `state`; types come back with a reference for the caller. In
 * the other direction, the associations call back into announce_change(), which brings the news to
 * the main thread. A hook on the icon theme's signal resets the icon names that the types keep.
 * Callers share one instance, held by a weak reference.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-associations.h"
#include "kestro-vfs/mime/kestro-vfs-mime-types.h"

namespace {

// Makes the types look their icons up again after a change of any icon theme. A hook runs before the
// signal's handlers, which therefore already get the new names.
class IconThemeHook {
 public:
  // The class must be referenced first: GTK registers the signal when it initialises the class,
  // and until then the lookup would find no id to hook.
  explicit IconThemeHook(KestroVfsMimeTypes& types)
      : theme_class_(g_type_class_ref(GTK_TYPE_ICON_THEME)),
        signal_(g_signal_lookup("changed", GTK_TYPE_ICON_THEME)),
        hook_(g_signal_add_emission_hook(signal_, 0, on_changed, &types, nullptr)) {}
  // A copy would remove the same hook and release the same class a second time.
  IconThemeHook(const IconThemeHook&) = delete;
  IconThemeHook& operator=(const IconThemeHook&) = delete;

  ~IconThemeHook() {
    // The hook holds a bare pointer to the types, so it must be gone before they are.
    g_signal_remove_emission_hook(signal_, hook_);
    g_type_class_unref(theme_class_);
  }

 private:
  static gboolean on_changed(GSignalInvocationHint*, guint, const GValue*, gpointer types) {
    static_cast<KestroVfsMimeTypes*>(types)->invalidate_icon_names();
    // TRUE keeps the hook installed; FALSE would remove it after the first change.
    return TRUE;
  }

  // Members are initialised in this order, whatever the constructor's list says, and each of the
  // first two is needed by the next.
  gpointer theme_class_;
  guint signal_;
  gulong hook_;
};

}  // namespace

struct KestroVfsMimeDatabase;

namespace {

// Set by class_init, which GObject runs before the first instance exists, so whoever has a
// database can emit it.
guint changed_signal;

void announce_change(KestroVfsMimeDatabase* database);

}  // namespace

struct KestroVfsMimeDatabase {
  GObject parent;
  // `types` must stay first: the associations keep a reference to it and the hook its address. C++
  // destroys members in reverse, so both are gone before it.
  struct State {
    KestroVfsMimeTypes types;
    KestroVfsMimeAssociations associations{types};
    IconThemeHook icon_theme_hook{types};
  } state;
};
GLUE_DEFINE_TYPE(KestroVfsMimeDatabase, kestro_vfs_mime_database, G_TYPE_OBJECT)

namespace {

// Those who listen show applications, so they hear of it on the main thread.
void announce_change(KestroVfsMimeDatabase* database) {
  // True for the thread that holds the default context, as the one running the main loop does.
  // Before that loop runs, even the main thread may take the path below. Here the handlers run
  // before the function returns.
  if (g_main_context_is_owner(g_main_context_default())) {
    g_signal_emit(database, changed_signal, 0);
    return;
  }
  // The captured reference keeps the database alive until the signal is out, even if all others
  // drop theirs meanwhile. Calls are not merged: three changes from a worker queue three
  // emissions.
  glue::idle(G_PRIORITY_DEFAULT, [held = glue::retain(database)] {
    g_signal_emit(held.get(), changed_signal, 0);
  }).detach();
}

}  // namespace

static void kestro_vfs_mime_database_class_init(KestroVfsMimeDatabaseClass* klass) {
  // The signal carries no arguments and has no class handler, so a listener learns just that
  // something changed and must ask for the applications again.
  changed_signal = g_signal_new("changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                                nullptr, G_TYPE_NONE, 0);
}

static void kestro_vfs_mime_database_init(KestroVfsMimeDatabase* self) {
  // Captures a bare pointer because the database owns the associations and they own this callback;
  // a counted reference would close the circle and keep the database alive for ever.
  self->state.associations.set_changed([self] { announce_change(self); });
}

glue::Ref<KestroVfsMimeDatabase> kestro_vfs_mime_database_get_default() {
  // Not glue::shared_instance, since worker threads ask too.
  static std::mutex lock;
  // In static storage a GWeakRef is all zero, which is a valid empty one, so it needs no
  // g_weak_ref_init().
  static GWeakRef instance;
  // Held until a new instance is stored. Otherwise two threads could both find none and build two
  // databases.
  const std::lock_guard guard(lock);
  // g_weak_ref_get() already returns a strong reference or null, so it is adopted, not retained
  // once more.
  auto database = glue::adopt(static_cast<KestroVfsMimeDatabase*>(g_weak_ref_get(&instance)));
  if (!database) {
    database = glue::adopt(glue::create<KestroVfsMimeDatabase>(KESTRO_VFS_TYPE_MIME_DATABASE));
    g_weak_ref_set(&instance, database.get());
  }
  return database;
}

glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info(KestroVfsMimeDatabase* database,
                                                               const char* mime_type) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), nullptr);
  g_return_val_if_fail(mime_type != nullptr, nullptr);
  // The caller gets a reference of its own to the record.
  return glue::retain(database->state.types.intern(mime_type));
}

glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_name(KestroVfsMimeDatabase* database,
                                                                        const char* name) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), nullptr);
  // Takes "a.txt" but neither "" nor "dir/a.txt": a path must be cut down to its base name first.
  g_return_val_if_fail(name != nullptr && *name != '\0' && strchr(name, '/') == nullptr, nullptr);
  g_return_val_if_fail(g_utf8_validate(name, -1, nullptr), nullptr);
  return glue::retain(database->state.types.for_name(name));
}

glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_data(KestroVfsMimeDatabase* database,
                                                                        std::string_view data) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), nullptr);
  return glue::retain(database->state.types.for_data(data));
}

glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_file(KestroVfsMimeDatabase* database,
                                                                        const char* file_name,
                                                                        const char* name) {
  return kestro_vfs_mime_database_get_info_for_file_po(database, file_name, name, false);
}

glue::Ref<KestroVfsMimeInfo> kestro_vfs_mime_database_get_info_for_file_po(KestroVfsMimeDatabase* database,
                                                                           const char* file_name,
                                                                           const char* name, bool lazy) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), nullptr);
  // A full lookup needs the file, a lazy one either of the two: null with "a.txt" passes when lazy
  // and is refused otherwise.
  g_return_val_if_fail(file_name != nullptr || (lazy && name != nullptr), nullptr);
  g_return_val_if_fail(name == nullptr || g_utf8_validate(name, -1, nullptr), nullptr);

  // Must live until the end of the function, since `name` may point into it. GLib makes the
  // display form valid UTF-8 whatever the bytes of the file name, so the test above need cover
  // just a given name.
  const auto display_name = glue::own(name ? nullptr : g_filename_display_basename(file_name));
  if (!name) name = display_name.get();
  auto& types = database->state.types;
  // The lazy branch does not even pass the file name on.
  return glue::retain(lazy ? types.for_name_lazily(name) : types.for_file(file_name, name));
}

KestroVfsMimeInfoList kestro_vfs_mime_database_get_infos_for_info(KestroVfsMimeDatabase* database,
                                                                  KestroVfsMimeInfo* info) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), KestroVfsMimeInfoList());
  g_return_val_if_fail(info != nullptr, KestroVfsMimeInfoList());
  KestroVfsMimeInfoList infos;
  // Keeps the order it is given, which the callers read as nearest type first.
  for (KestroVfsMimeInfo* type : database->state.types.with_ancestors(info))
    infos.push_back(glue::retain(type));
  return infos;
}

KestroVfsMimeApplicationList kestro_vfs_mime_database_get_applications(KestroVfsMimeDatabase* database,
                                                                       KestroVfsMimeInfo* info) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), KestroVfsMimeApplicationList());
  g_return_val_if_fail(info != nullptr, KestroVfsMimeApplicationList());
  // No lock is taken here; the associations have their own.
  return database->state.associations.applications(info);
}

glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_database_get_default_application(
    KestroVfsMimeDatabase* database, KestroVfsMimeInfo* info) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), nullptr);
  g_return_val_if_fail(info != nullptr, nullptr);
  return database->state.associations.default_application(info);
}

bool kestro_vfs_mime_database_set_default_application(KestroVfsMimeDatabase* database,
                                                      KestroVfsMimeInfo* info,
                                                      KestroVfsMimeApplication* application, GError** error) {
  // These tests are for mistakes in the calling code: they log a critical message and return
  // without setting `error`. A caller must therefore not read error->message after a failure
  // without testing the pointer.
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), false);
  g_return_val_if_fail(info != nullptr, false);
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_APPLICATION(application), false);
  g_return_val_if_fail(error == nullptr || *error == nullptr, false);
  const char* desktop_id = kestro_vfs_mime_application_get_desktop_id(application);
  // Just the desktop id is handed on, not the application object.
  return database->state.associations.set_default(info, desktop_id, error);
}

glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_database_add_application(KestroVfsMimeDatabase* database,
                                                                             KestroVfsMimeInfo* info,
                                                                             const char* name,
                                                                             const char* exec,
                                                                             GError** error) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), nullptr);
  g_return_val_if_fail(info != nullptr, nullptr);
  // The name must be valid UTF-8, while the command is tested for null alone.
  g_return_val_if_fail(name != nullptr && g_utf8_validate(name, -1, nullptr), nullptr);
  g_return_val_if_fail(exec != nullptr, nullptr);
  g_return_val_if_fail(error == nullptr || *error == nullptr, nullptr);
  return database->state.associations.add_launcher(info, name, exec, error);
}

bool kestro_vfs_mime_database_remove_application(KestroVfsMimeDatabase* database,
                                                 KestroVfsMimeApplication* application, GError** error) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_DATABASE(database), false);
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_APPLICATION(application), false);
  g_return_val_if_fail(error == nullptr || *error == nullptr, false);
  // Unlike the tests above, this is a refusal that may happen in normal use, so it is reported
  // through `error`, as EINVAL. It stands before the removal, so nothing has changed when it
  // fails.
  if (!kestro_vfs_mime_application_is_usercreated(application)) {
    glue::set_errno_error(error, EINVAL);
    return false;
  }
  const char* desktop_id = kestro_vfs_mime_application_get_desktop_id(application);
  return database->state.associations.remove_launcher(desktop_id, error);
}
