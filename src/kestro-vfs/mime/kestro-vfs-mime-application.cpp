/*
 * Builds application objects from desktop entries or from a caller's description. Both ways meet
 * in create(), which checks the command and name, completes the command and works out the flags.
 * For an entry, load() first decides whether it counts at all, and adds its actions afterwards. A
 * desktop id is turned into a file name and then goes through load() too. Hash and equality look
 * at the desktop id alone.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-application.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-desktop-entry.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler-private.h"
#include "kestro-vfs/system/extra-resource.h"

struct KestroVfsMimeApplication {
  KestroVfsMimeHandler parent;
  struct State {
    std::vector<glue::Ref<KestroVfsMimeAction>> actions;
    std::string desktop_id;
    std::vector<std::string> mime_types;
  } state;
};
GLUE_DEFINE_TYPE(KestroVfsMimeApplication, kestro_vfs_mime_application, KESTRO_VFS_TYPE_MIME_HANDLER)

namespace {

// Two keys share the startup notification flag, and either of them being true sets it.
constexpr std::pair<const char*, KestroVfsMimeHandlerFlags> kFlagKeys[] = {
    {"Terminal", KESTRO_VFS_MIME_HANDLER_REQUIRES_TERMINAL},
    {"NoDisplay", KESTRO_VFS_MIME_HANDLER_HIDDEN},
    {"StartupNotify", KESTRO_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY},
    {"X-KDE-StartupNotify", KESTRO_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY},
};

bool has_any_code(std::string_view command, std::string_view codes) {
  for (size_t i = 0; i + 1 < command.size(); ++i) {
    // The index also steps past the character after the percent sign, so "%%f" is read as an
    // escaped percent sign and a plain f, not as "%f". A lone "%" at the end is never looked at,
    // which keeps the read in bounds.
    if (command[i] == '%' && codes.find(command[++i]) != std::string_view::npos) return true;
  }
  return false;
}

// "app %U" gets both flags, "app %F" only the one for several files, "app %u" only the one for
// URIs, and "app %f" neither.
KestroVfsMimeHandlerFlags flags_of_command(std::string_view command) {
  KestroVfsMimeHandlerFlags flags{};
  if (has_any_code(command, "FU")) flags |= KESTRO_VFS_MIME_HANDLER_SUPPORTS_MULTI;
  if (has_any_code(command, "uU")) flags |= KESTRO_VFS_MIME_HANDLER_SUPPORTS_URIS;
  return flags;
}

KestroVfsMimeHandlerFlags flags_of_entry(const MivoRc* entry) {
  KestroVfsMimeHandlerFlags flags{};
  for (const auto& [key, flag] : kFlagKeys) {
    if (mivo_rc_read_bool_entry(entry, key, false)) flags |= flag;
  }
  return flags;
}

bool is_usable(const char* command, const char* name) {
  return command && name && g_utf8_validate(name, -1, nullptr);
}

std::vector<std::string> parse_mime_types(const char* text) {
  auto types = glue::split(glue::or_empty(text), ";");
  // A list may end in ";", which would otherwise leave an empty type.
  std::erase_if(types, [](const std::string& type) {
    return type.empty() || type == "x-directory/gnome-default-handler" || type.starts_with("print/");
  });
  return types;
}

glue::Ref<KestroVfsMimeApplication> create(const KestroVfsMimeVirtualDescription& description,
                                           const char* desktop_id, KestroVfsMimeHandlerFlags flags) {
  if (!is_usable(description.command, description.name)) return nullptr;
  std::string command = description.command;
  // Without a file code the command would have no place for the file, so "app" becomes "app %f".
  // The flags below are taken from the completed command.
  if (!has_any_code(command, "fFuU")) command += " %f";

  auto application = _kestro_vfs_mime_handler_new<KestroVfsMimeApplication>(
      KESTRO_VFS_TYPE_MIME_APPLICATION, command.c_str(), description.name, description.icon,
      flags | flags_of_command(command));
  application->state.desktop_id = desktop_id;
  application->state.mime_types = parse_mime_types(description.mime_types);
  return application;
}

// Leaves the entry in another group.
void read_actions(KestroVfsMimeApplication* self, MivoRc* entry) {
  // The icon and the flags are read while the main group is still current; the loop below switches
  // groups. An action without an icon of its own falls back to this one.
  const char* application_icon = mivo_rc_read_entry_untranslated(entry, "Icon");
  const auto flags = glue::without(flags_of_entry(entry), KESTRO_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY);
  // The list is read and split once, before the first switch of groups, so the loop does not
  // disturb it.
  for (const std::string& id : glue::split(mivo_rc_read_entry_untranslated(entry, "Actions", ""), ";")) {
    const std::string group = "Desktop Action " + id;
    if (!mivo_rc_has_group(entry, group.c_str())) continue;
    mivo_rc_set_group(entry, group.c_str());

    const char* name = mivo_rc_read_entry(entry, "Name");
    const char* command = mivo_rc_read_entry_untranslated(entry, "Exec");
    const char* icon = mivo_rc_read_entry_untranslated(entry, "Icon", application_icon);
    // An unusable action is left out by itself; the application and its other actions stay.
    if (is_usable(command, name))
      self->state.actions.push_back(
          _kestro_vfs_mime_action_new(command, name, icon, flags | flags_of_command(command)));
  }
}

glue::Ref<KestroVfsMimeApplication> load(const char* file_name, const char* desktop_id) {
  const auto owned_entry = mivo_rc_simple_open(file_name, true);
  MivoRc* entry = owned_entry.get();
  if (!entry) return nullptr;
  mivo_rc_set_group(entry, "Desktop Entry");
  // How a user removes an application: as if there were no entry, and none of that id after it either.
  if (mivo_rc_read_bool_entry(entry, "Hidden", false)) return nullptr;

  if (const auto program = _kestro_vfs_desktop_entry_find_missing_program(entry)) {
    g_warning("Desktop file \"%s\" points to inexistent executable name \"%s\". Desktop file ignored.",
              file_name, program->c_str());
    return nullptr;
  }

  // The strings are borrowed from the entry, which owned_entry keeps open until this function
  // returns.
  const KestroVfsMimeVirtualDescription description{
      .name = mivo_rc_read_entry(entry, "Name"),
      .icon = mivo_rc_read_entry_untranslated(entry, "Icon"),
      .command = _kestro_vfs_desktop_entry_get_command(entry),
      .mime_types = mivo_rc_read_entry_untranslated(entry, "MimeType"),
  };
  auto application = create(description, desktop_id, flags_of_entry(entry));
  // Has to come after all other reads, since those need the main group.
  if (application) read_actions(application.get(), entry);
  return application;
}

// Takes an untyped pointer so that the hash and equality functions can pass on the keys they get
// from a table.
const std::string& id_of(gconstpointer application) {
  return static_cast<const KestroVfsMimeApplication*>(application)->state.desktop_id;
}

}  // namespace

static void kestro_vfs_mime_application_class_init(KestroVfsMimeApplicationClass*) {}

static void kestro_vfs_mime_application_init(KestroVfsMimeApplication*) {}

glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_application_new_from_file_virtual(
    const char* file_name, const char* desktop_id, const KestroVfsMimeVirtualDescription* description) {
  // A file name takes precedence, and the description is then ignored. Only without a file name
  // must there be a description.
  g_return_val_if_fail(file_name ? g_path_is_absolute(file_name) : description != nullptr, nullptr);
  g_return_val_if_fail(desktop_id != nullptr && *desktop_id != '\0', nullptr);
  // A description has no entry to read flags or actions from, so its flags come from the command
  // alone, and its program is not looked up.
  return file_name ? load(file_name, desktop_id) : create(*description, desktop_id, {});
}

glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_application_new_from_file(const char* file_name,
                                                                              const char* desktop_id) {
  return kestro_vfs_mime_application_new_from_file_virtual(file_name, desktop_id, nullptr);
}

glue::Ref<KestroVfsMimeApplication> kestro_vfs_mime_application_new_from_desktop_id(const char* desktop_id) {
  g_return_val_if_fail(desktop_id != nullptr && *desktop_id != '\0', nullptr);
  // The id of an entry in a subfolder has dashes for slashes.
  for (std::string name = std::string("applications/") + desktop_id;;) {
    // The first file found decides. If load() turns it down, the result is null and no other
    // spelling is tried.
    if (const auto file_name = extra_resource_lookup(MIVO_RESOURCE_DATA, name))
      return load(file_name->c_str(), desktop_id);
    // Dashes are turned into slashes one at a time from the left: "a-b-c.desktop" is tried as it
    // is, then as "a/b-c.desktop" and then as "a/b/c.desktop". Each round uses up one dash, so the
    // loop ends.
    const size_t dash = name.find('-');
    if (dash == std::string::npos) return nullptr;
    name[dash] = '/';
  }
}

bool kestro_vfs_mime_application_is_usercreated(KestroVfsMimeApplication* application) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_APPLICATION(application), false);
  // Searched for anywhere in the id, because a number may follow, as in
  // "app-usercreated-1.desktop".
  return id_of(application).find("-usercreated") != std::string::npos;
}

const std::vector<glue::Ref<KestroVfsMimeAction>>& kestro_vfs_mime_application_get_actions(
    KestroVfsMimeApplication* application) {
  return application->state.actions;
}

const char* kestro_vfs_mime_application_get_desktop_id(KestroVfsMimeApplication* application) {
  g_return_val_if_fail(KESTRO_VFS_IS_MIME_APPLICATION(application), nullptr);
  return id_of(application).c_str();
}

const std::vector<std::string>& kestro_vfs_mime_application_get_mime_types(
    KestroVfsMimeApplication* application) {
  return application->state.mime_types;
}

// Must rest on the same field as the equality below, so that equal applications get equal hashes.
guint kestro_vfs_mime_application_hash(gconstpointer application) {
  return g_str_hash(id_of(application).c_str());
}

gboolean kestro_vfs_mime_application_equal(gconstpointer a, gconstpointer b) {
  return id_of(a) == id_of(b);
}
