// Start-up: the command line, the helper commands, and the order in which the layers start and stop.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "glue/glue.h"
#include "kestro-apr/kestro-apr-provider.h"
#include "kestro-sbr/kestro-sbr-provider.h"
#include "kestro-uca/kestro-uca-provider.h"
#include "kestro-vfs/kestro-vfs.h"
#include "kestro-vfs/mime/kestro-vfs-mime-cleaner.h"
#include "kestro-vfs/system/extra-resource.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "kestro-vfs/thumbnails/kestro-vfs-pixbuf-thumbnailer.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-program.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-preferences-dialog.h"
#include "kestro/model/kestro-enum-types.h"
#include "kestro/model/kestro-metafile.h"
#include "kestro/model/kestro-stock.h"
#include "kestrox/kestrox.h"
#include "libmivo4util/mivo-i18n.h"
#include "libmivo4util/mivo-utils.h"
#include "ostranel-sendto-email/ostranel-sendto-email.h"
#include "qel/qel-utils.h"

namespace {

struct Options {
  gboolean bulk_rename = FALSE;
  gboolean bulk_rename_native = FALSE;
  gboolean settings = FALSE;
  gboolean desktop = FALSE;
  gboolean daemon = FALSE;
  gboolean version = FALSE;
  std::vector<std::string> names;
};

// The lower layers run these, but may not depend on them.
void register_helper_commands() {
  kestro_internal_command_set_table({
      {"ostranel_vfs_mime_cleaner_1", kestro_vfs_mime_cleaner_main},
      {"ostranel_sendto_email", ostranel_sendto_email_main},
      {"ostranel_vfs_pixbuf_thumbnailer_1", ostranel_vfs_pixbuf_thumbnailer_1},
  });
}

void register_extensions() {
  const KestroxExtension extensions[] = {kestro_uca_extension, kestro_apr_extension, kestro_sbr_extension};
  kestrox_provider_factory_set_builtin_extensions(extensions, std::size(extensions));
}

// Starts GTK, which also opens the display. Reports a failure on standard error.
std::optional<Options> parse_command_line(int argc, char** argv) {
  Options options;
  // Accepted, and without effect.
  gboolean quit = FALSE;
  char* command = nullptr;
  char* session_id = nullptr;
  const glue::Finally free_texts([&] {
    for (char* text : {command, session_id}) glue::own(text).reset();
  });

  GOptionEntry entries[] = {
      {"internal-command", 0, 0, G_OPTION_ARG_STRING, &command, N_("Invoke the specified internal command")},
      {"bulk-rename", 'B', 0, G_OPTION_ARG_NONE, &options.bulk_rename,
       N_("Open the bulk rename dialog in standalone mode")},
      {"bulk-rename-native", 'N', 0, G_OPTION_ARG_NONE, &options.bulk_rename_native,
       N_("Open the bulk rename dialog as if it were launched from Kestro")},
      {"settings", 'S', 0, G_OPTION_ARG_NONE, &options.settings, N_("Show the preferences dialog")},
      {"desktop", 'D', 0, G_OPTION_ARG_NONE, &options.desktop, N_("Launch Ostranel as a desktop manager")},
      {"daemon", 0, 0, G_OPTION_ARG_NONE, &options.daemon, N_("Run in daemon mode (not supported)")},
      {"sm-client-id", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_STRING, &session_id},
      {"quit", 'q', 0, G_OPTION_ARG_NONE, &quit, N_("Quit a running Kestro instance (not supported)")},
      {"version", 'V', 0, G_OPTION_ARG_NONE, &options.version, N_("Print version information and exit")},
      {},
  };

  glue::Error error;
  if (!gtk_init_with_args(&argc, &argv, N_("[FILES...]"), entries, GETTEXT_PACKAGE, error.out())) {
    const char* display = gdk_get_display_arg_name();
    if (error)
      g_printerr(_("Kestro: %s\n"), error.message());
    else
      g_printerr(_("Kestro: Failed to open display: %s\n"), display ? display : " ");
    return std::nullopt;
  }

  auto& names = options.names;
  if (argc > 1) names.assign(argv + 1, argv + argc);
  // The parser leaves the separator in place when a name after it begins with a dash.
  if (const auto separator = std::find(names.begin(), names.end(), "--"); separator != names.end())
    names.erase(separator);
  return options;
}

// With no theme chosen, GTK would draw folders with its own small built-in image, scaled up. This counts as
// a setting from a file, so a desktop that announces a theme later still wins.
void ensure_icon_theme() {
  const auto theme = glue::get_property<std::string>(gtk_settings_get_default(), "gtk-icon-theme-name");
  if (theme.empty() || theme == "hicolor") gtk_rc_parse_string("gtk-icon-theme-name = \"Adwaita\"");
}

// The font configuration takes a few milliseconds to load, and the first text that the window measures
// waits for it. Asked for now, it loads on a thread of its own while the window is being built.
void start_loading_fonts() {
  pango_cairo_font_map_get_default();
}

void print_version() {
  g_print("Ostranel %s (libmivo4util %s)\n\n%s\n", OSTRANEL_VERSION, mivo_version_string(),
          _("A fast and easy to use file manager for X11."));
}

// GLib's own call answers with the root folder when the working folder has gone.
std::optional<std::string> working_folder(GError** error) {
  const auto name = glue::own(getcwd(nullptr, 0));
  if (name) return name.get();
  glue::set_errno_error(error, errno);
  return std::nullopt;
}

bool needs_working_folder(const Options& options) {
  if (options.bulk_rename || options.bulk_rename_native) return true;
  return !options.settings && options.names.empty() && !options.daemon;
}

bool open_what_was_asked(KestroApplication* application, Options options, GError** error) {
  glue::Error missing;
  const auto working_folder_name = working_folder(missing.out());
  if (!working_folder_name && needs_working_folder(options)) {
    const char* summary = _("Cannot open the working folder");
    if (!options.bulk_rename && !options.bulk_rename_native)
      kestro_dialogs_show_error(nullptr, missing.get(), "%s", summary);
    g_set_error(error, missing->domain, missing->code, "%s: %s", summary, missing.message());
    return false;
  }
  // Relative names are then not found, as names that do not exist.
  const std::string working_directory = working_folder_name.value_or("");
  if (options.bulk_rename || options.bulk_rename_native) {
    return kestro_application_bulk_rename(application, working_directory, options.names,
                                          !options.bulk_rename_native, nullptr, false, error);
  }
  if (options.settings) {
    kestro_show_preferences_dialog(nullptr);
    return true;
  }
  if (options.names.empty() && !options.daemon) options.names = {working_directory};
  return kestro_application_process_filenames(application, working_directory, options.names, nullptr, error);
}

int run_application(Options options) {
  kestro_program_wants_desktop = options.desktop;
  const auto application = kestro_application_get();
  gtk_window_set_default_icon_name("Ostranel");

  glue::Error error;
  if (!open_what_was_asked(application.get(), std::move(options), error.out())) {
    g_printerr("Kestro: %s\n", error.message());
    return EXIT_FAILURE;
  }
  // Again if need be: a job can start in the very moment that the last window closes.
  while (kestro_application_has_windows(application.get()) ||
         kestro_application_get_daemon(application.get()))
    gtk_main();
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0) kestro_program_name = argv[0];
  extra_prefix_set_self_path(kestro_program_name);
  extra_resource_init(kestro_program_name, EXTRA_PREFIX_BINDIR);
  qel_set_data_directory(extra_prefix_get_dir(EXTRA_PREFIX_DATADIR).c_str());

  register_helper_commands();
  if (argc > 2 && std::string_view(argv[1]) == "--internal-command")
    return kestro_internal_command_dispatch(argv[2], argc - 2, argv + 2);

  mivo_textdomain(GETTEXT_PACKAGE, extra_prefix_get_dir(EXTRA_PREFIX_LOCALEDIR).c_str(), "UTF-8");
  g_set_application_name(_("Ostranel"));
  auto options = parse_command_line(argc, argv);
  if (!options) return EXIT_FAILURE;
  if (options->version) {
    print_version();
    return EXIT_SUCCESS;
  }

  start_loading_fonts();
  kestro_g_initialize_transformations();
  kestro_vfs_init();
  kestro_vfs_set_trust_marks(kestro_metafile_trust_marks());
  ensure_icon_theme();
  kestro_stock_init();
  register_extensions();
  const int status = run_application(std::move(*options));
  kestrox_provider_factory_release_default();
  kestro_vfs_shutdown();
  return status;
}
