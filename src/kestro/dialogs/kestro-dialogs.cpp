#include "kestro/dialogs/kestro-dialogs.h"

#include <unistd.h>

#include "glue/glue.h"
#include "kestro-vfs/system/extra-prefix.h"
#include "kestro-vfs/system/kestro-vfs-manual.h"
#include "kestro/dialogs/kestro-name-form.h"
#include "kestro/model/kestro-builtin-images.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-util.h"
#include "libmivo4util/mivo-i18n.h"
#include "qel/qel-screen-fit.h"

namespace {

// What a box is about when its caller does not say, by its type.
constexpr const char* kSubjects[] = {N_("Information"), N_("Warning"), N_("Question"), N_("Error"),
                                     N_("Message")};

// Messages quote file names, which may hold any bytes.
std::string displayable(const std::string& text) {
  return glue::take_string(g_utf8_make_valid(text.c_str(), -1));
}

// A file gives the dialog its icon and, unless it is a folder, an extension to keep.
std::optional<std::string> ask_new_name(gpointer parent, const std::string& text, KestroFile* file) {
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), glue::format(_("Rename \"%s\""), text.c_str()).c_str());
  const KestroNameForm form = kestro_name_form_build(GTK_DIALOG(dialog), _("_Rename"));
  gtk_entry_set_text(GTK_ENTRY(form.entry), text.c_str());
  if (file) {
    const auto factory = kestro_icon_factory_get_for_icon_theme(
        gtk_icon_theme_get_for_screen(kestro_util_parse_parent(parent, nullptr)));
    const auto icon = kestro_icon_factory_load_file_icon(factory.get(), file, KESTRO_FILE_ICON_STATE_DEFAULT,
                                                         KESTRO_DIALOG_ICON_SIZE);
    g_object_set(form.image, "pixbuf", icon.get(), "visible", TRUE, nullptr);
    if (!kestro_file_is_directory(file)) kestro_name_form_select_stem(form);
  }

  // The name as it was when the user answered, which a nested loop may keep from the run for a while.
  std::string answer;
  const auto answered = glue::connect(
      dialog, "response", [entry = form.entry, &answer] { answer = gtk_entry_get_text(GTK_ENTRY(entry)); });
  const KestroDialogRun run(dialog, parent);
  if (run.response() != GTK_RESPONSE_OK || answer == text) return std::nullopt;
  return answer;
}

glue::Ref<GdkPixbuf> load_logo() {
  const std::string installed =
      extra_prefix_get_dir(EXTRA_PREFIX_DATADIR) + "/pixmaps/Ostranel/Ostranel-about-logo.png";
  auto logo = glue::adopt(gdk_pixbuf_new_from_file(installed.c_str(), nullptr));
  return logo ? logo : kestro_builtin_image_load(KESTRO_BUILTIN_IMAGE_ABOUT_LOGO);
}

GtkWidget* with_parent(GtkWidget* dialog, gpointer parent) {
  kestro_dialogs_set_parent(dialog, parent);
  return dialog;
}

}  // namespace

void kestro_dialogs_set_parent(GtkWidget* dialog, gpointer parent) {
  GtkWindow* toplevel = nullptr;
  gtk_window_set_screen(GTK_WINDOW(dialog), kestro_util_parse_parent(parent, &toplevel));
  g_object_set(dialog, "modal", TRUE, "destroy-with-parent", TRUE, "transient-for", toplevel, nullptr);
}

KestroDialogRun::KestroDialogRun(GtkWidget* dialog, gpointer parent)
    : QelDialogRun(with_parent(dialog, parent), nullptr) {}

int kestro_dialogs_ask(gpointer parent, const KestroQuestion& question) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, question.type, GTK_BUTTONS_NONE, "%s",
                                             displayable(question.primary).c_str());
  if (!question.secondary.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                             displayable(question.secondary).c_str());
  }
  const std::string subject = question.title.empty() ? _(kSubjects[question.type]) : question.title;
  gtk_window_set_title(GTK_WINDOW(dialog),
                       glue::format("%s - %s", g_get_application_name(), subject.c_str()).c_str());
  for (const KestroDialogButton& button : question.buttons) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, button.response);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), question.default_response.value_or(button.response));
  }
  kestro_dialogs_set_parent(dialog, parent);
  qel_screen_fit_message_box(GTK_MESSAGE_DIALOG(dialog));

  const int response = KestroDialogRun(dialog, parent).response();
  for (const KestroDialogButton& button : question.buttons)
    if (button.response == response) return response;
  return GTK_RESPONSE_CANCEL;
}

void kestro_dialogs_show_error(gpointer parent, const GError* error, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = glue::vformat(format, arguments);
  va_end(arguments);

  kestro_dialogs_ask(parent, {.type = GTK_MESSAGE_ERROR,
                              .primary = text + ".",
                              .secondary = error ? glue::format("%s.", error->message) : "",
                              .buttons = {{GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE}}});
}

bool kestro_dialogs_show_rename_file(gpointer parent, KestroFile* file) {
  const auto held = glue::retain(file);
  const glue::Weak surviving_parent(static_cast<GObject*>(parent));
  kestro_file_refresh_info(file);  // a launcher's name is known only to its complete record
  const std::string old_name = kestro_file_get_display_name(file);

  const auto new_name = ask_new_name(parent, old_name, file);
  if (!new_name) return false;
  glue::Error error;
  if (kestro_file_rename(file, *new_name, error.out())) return true;
  kestro_dialogs_show_error(surviving_parent.get(), error.get(), _("Failed to rename \"%s\""),
                            old_name.c_str());
  return false;
}

std::optional<std::string> kestro_dialogs_show_rename_text(gpointer parent, const std::string& text) {
  return ask_new_name(parent, std::string(text),
                      nullptr);  // a copy, as the caller's may not outlast the dialog
}

void kestro_dialogs_show_help(gpointer parent, const char* page, const char* anchor) {
  kestro_vfs_manual_show(kestro_util_parse_parent(parent, nullptr), page, anchor,
                         [parent](const std::string& summary, const GError* error) {
                           kestro_dialogs_show_error(parent, error, "%s", summary.c_str());
                         });
}

void kestro_dialogs_show_about(gpointer parent, const char* program_name, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string comments = glue::vformat(format, arguments);
  va_end(arguments);

  const char* authors[] = {_("The Ostranel developers"), nullptr};
  auto* dialog = glue::create<GtkWidget>(
      GTK_TYPE_ABOUT_DIALOG, "program-name", program_name, "version", OSTRANEL_VERSION, "comments",
      comments.c_str(), "logo", load_logo().get(), "authors", authors, "copyright",
      _("Copyright © The Ostranel developers"), "license", mivo_get_license_text(MIVO_LICENSE_TEXT_GPL));
  const KestroDialogRun run(dialog, parent);
}
