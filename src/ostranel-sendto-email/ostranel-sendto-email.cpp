#include "ostranel-sendto-email/ostranel-sendto-email.h"

#include "glue/glue.h"
#include "kestro-vfs/kestro-vfs.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro-vfs/system/extra-resource.h"
#include "libmivo4util/mivo-i18n.h"
#include "ostranel-sendto-email/ostranel-sendto-email-archive.h"
#include "ostranel-sendto-email/ostranel-sendto-email-plan.h"
#include "qel/qel-error-box.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-screen-fit.h"

namespace {

using Packing = OstranelSendtoPacking;

glue::Ref<KestroVfsInfo> resolve_argument(const char* argument, GError** error) {
  const auto path = kestro_vfs_path_new(argument, error);
  if (!path) return nullptr;
  if (!kestro_vfs_path_is_root(path.get())) return kestro_vfs_info_new_for_path(path.get(), error);
  glue::set_errno_error(error, EFBIG);
  return nullptr;
}

// Nothing when the user cancels.
std::optional<Packing> ask_for_packing(const KestroVfsInfoList& files) {
  enum Response { kCompress, kSendDirectly };
  const int count = static_cast<int>(files.size());
  const bool several = count > 1;
  const std::string question =
      several ? glue::format(ngettext("Send %d file as compressed archive?",
                                      "Send %d files as compressed archive?", count),
                             count)
              : glue::format(_("Send \"%s\" as compressed archive?"), files.front()->display_name);
  const char* advice = several
                           ? _("When sending multiple files via email, you can either choose to send the "
                               "files directly, attaching "
                               "multiple files to an email, or send all files compressed into a single "
                               "archive file and attach the "
                               "archive. It is highly recommended to send multiple large files as archive.")
                           : _("When sending a file via email, you can either choose to send the file "
                               "directly, as is, or compress "
                               "the file before attaching it to an email. It is highly recommended to "
                               "compress large files before "
                               "sending them.");

  GtkWidget* box = gtk_message_dialog_new(nullptr, GtkDialogFlags{}, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                          "%s", question.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", advice);
  gtk_dialog_add_buttons(GTK_DIALOG(box), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, _("Send _directly"),
                         kSendDirectly, several ? _("Send as _archive") : _("Send com_pressed"), kCompress,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), kCompress);
  gtk_window_set_title(GTK_WINDOW(box),
                       glue::format("%s - %s", g_get_application_name(), _("Send by Mail")).c_str());
  qel_screen_fit_message_box(GTK_MESSAGE_DIALOG(box));
  const int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);

  if (response == kCompress) return Packing::kArchive;
  return response == kSendDirectly ? std::optional(Packing::kDirect) : std::nullopt;
}

bool compose(const std::vector<std::string>& file_names, GError** error) {
  return kestro_vfs_mime_open_URI(ostranel_sendto_email_uri(file_names).c_str(), nullptr, error);
}

bool send_directly(const KestroVfsInfoList& files, GError** error) {
  std::vector<std::string> file_names;
  for (const auto& file : files) {
    const auto name =
        _kestro_vfs_path_translate_dup_string(file->path.get(), KESTRO_VFS_PATH_SCHEME_FILE, error);
    if (!name) return false;
    file_names.push_back(*name);
  }
  return compose(file_names, error);
}

void send(const KestroVfsInfoList& files) {
  std::optional<Packing> packing = ostranel_sendto_email_choose_packing(files);
  if (packing == Packing::kAsk) packing = ask_for_packing(files);

  glue::Error error;
  if (packing == Packing::kDirect) {
    send_directly(files, error.out());
  } else if (packing == Packing::kArchive) {
    OstranelSendtoArchive archive;
    if (archive.create(files) && compose({archive.file_name()}, error.out())) archive.keep();
  }
  if (error) ostranel_sendto_email_error(error.get(), _("Failed to compose new email"));
}

}  // namespace

int ostranel_sendto_email_main(int argc, char** argv) {
  const char* command = argc > 0 ? argv[0] : "ostranel-sendto-email";
  extra_resource_init(command, EXTRA_PREFIX_BINDIR);
  mivo_textdomain(GETTEXT_PACKAGE, extra_prefix_get_dir(EXTRA_PREFIX_LOCALEDIR).c_str(), "UTF-8");
  gtk_init(&argc, &argv);
  kestro_vfs_init();
  const glue::Finally shutdown(kestro_vfs_shutdown);
  gtk_window_set_default_icon_name(qel_icon_name_resolve(nullptr, "internet-mail"));

  if (argc < 2) {
    g_printerr(_("Usage: %s [FILES...]\n"), command);
    return EXIT_FAILURE;
  }
  KestroVfsInfoList files;
  for (int i = 1; i < argc; ++i) {
    glue::Error error;
    files.push_back(resolve_argument(argv[i], error.out()));
    if (!files.back()) {
      g_printerr(_("%s: Invalid argument \"%s\": %s\n"), command, argv[i], error.message());
      return EXIT_FAILURE;
    }
  }
  send(files);
  return EXIT_SUCCESS;
}

void ostranel_sendto_email_error(const GError* error, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string summary = glue::vformat(format, arguments) + '.';
  va_end(arguments);
  qel_error_box_run(nullptr, summary, error);
}
