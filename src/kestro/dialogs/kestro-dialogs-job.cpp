// The dialogs that answer a running job.
#include "glue/glue.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-name-form.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/model/kestro-util.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-layout.h"
#include "qel/qel-screen-fit.h"

namespace {

constexpr std::pair<KestroVfsJobResponse, KestroDialogButton> kAnswers[] = {
    {KESTRO_VFS_JOB_RESPONSE_CANCEL, {N_("_Cancel"), GTK_RESPONSE_CANCEL}},
    {KESTRO_VFS_JOB_RESPONSE_NO_ALL, {N_("N_o to all"), KESTRO_VFS_JOB_RESPONSE_NO_ALL}},
    {KESTRO_VFS_JOB_RESPONSE_RETRY, {N_("_Retry"), KESTRO_VFS_JOB_RESPONSE_RETRY}},
    {KESTRO_VFS_JOB_RESPONSE_NO, {N_("_No"), KESTRO_VFS_JOB_RESPONSE_NO}},
    {KESTRO_VFS_JOB_RESPONSE_YES_ALL, {N_("Yes to _all"), KESTRO_VFS_JOB_RESPONSE_YES_ALL}},
    {KESTRO_VFS_JOB_RESPONSE_YES, {N_("_Yes"), KESTRO_VFS_JOB_RESPONSE_YES}},
};

// A job's questions are about what its progress dialog says it does.
std::string subject_of(GtkWindow* parent) {
  const char* title = parent ? gtk_window_get_title(parent) : nullptr;
  return title ? title : "";
}

KestroVfsJobResponse to_job_response(int response) {
  return response > 0 ? static_cast<KestroVfsJobResponse>(response) : KESTRO_VFS_JOB_RESPONSE_CANCEL;
}

// Moves what follows the separator, searched from `start`, into the secondary text.
bool split_texts(KestroQuestion& texts, std::string_view separator, size_t start = 0) {
  const size_t at = texts.primary.find(separator, start);
  if (at == std::string::npos) return false;
  size_t rest = at + separator.size();
  while (g_ascii_isspace(texts.primary[rest])) ++rest;
  texts.secondary = texts.primary.substr(rest);
  texts.primary.resize(at);
  return true;
}

// A label that shows its text as it is, underscores included.
GtkWidget* plain_label(const std::string& text) {
  return glue::create<GtkWidget>(GTK_TYPE_LABEL, "label", text.c_str(), "xalign", 0.0);
}

void attach(GtkWidget* table, GtkWidget* child, guint left, guint right, guint row) {
  gtk_table_attach(GTK_TABLE(table), child, left, right, row, row + 1,
                   right == 3 ? GTK_EXPAND | GTK_FILL : GTK_FILL, GTK_FILL, 0, 0);
}

void attach_heading(GtkWidget* table, KestroFile* existing, GtkIconTheme* theme) {
  GtkWidget* image =
      gtk_image_new_from_icon_name(qel_icon_name_resolve(theme, "stock_folder-copy"), GTK_ICON_SIZE_BUTTON);
  g_object_set(image, "yalign", 0.0, "xpad", 6, "ypad", 6, nullptr);
  attach(table, image, 0, 1, 0);

  GtkWidget* label = plain_label(
      glue::format(_("This folder already contains a file \"%s\"."), kestro_file_get_display_name(existing)));
  const auto attributes = glue::adopt(pango_attr_list_copy(kestro_pango_attr_list_big()));
  pango_attr_list_insert(attributes.get(), pango_attr_insert_hyphens_new(false));  // not into a file name
  // Selectable by the pointer only, so that the keyboard focus stays on the buttons.
  g_object_set(label, "attributes", attributes.get(), "wrap", TRUE, "wrap-mode", PANGO_WRAP_WORD_CHAR,
               "selectable", TRUE, "can-focus", FALSE, nullptr);
  attach(table, label, 1, 3, 0);
}

// Two rows: the words that introduce the file, then its icon, size and date.
void attach_file(GtkWidget* table, guint row, const char* introduction, KestroFile* file,
                 GtkIconTheme* theme) {
  attach(table, plain_label(introduction), 1, 3, row);

  const auto icon =
      kestro_icon_factory_load_file_icon(kestro_icon_factory_get_for_icon_theme(theme).get(), file,
                                         KESTRO_FILE_ICON_STATE_DEFAULT, KESTRO_DIALOG_ICON_SIZE);
  attach(table, glue::create<GtkWidget>(GTK_TYPE_IMAGE, "pixbuf", icon.get(), "xpad", 6, "ypad", 6), 1, 2,
         row + 1);

  const auto style = glue::get_property<KestroDateStyle>(kestro_preferences_get().get(), "misc-date-style");
  const std::string facts =
      glue::format("%s %s\n%s %s", _("Size:"), kestro_file_get_size_string(file).c_str(), _("Modified:"),
                   kestro_file_get_date_string(file, KESTRO_FILE_DATE_MODIFIED, style).c_str());
  attach(table, plain_label(facts), 2, 3, row + 1);
}

}  // namespace

KestroVfsJobResponse kestro_dialogs_show_job_ask(GtkWindow* parent, const std::string& message,
                                                 KestroVfsJobResponse choices) {
  KestroQuestion question{.title = subject_of(parent), .primary = message};
  if (split_texts(question, ": "))
    question.primary += '.';
  else
    split_texts(question, "\n\n");
  for (const auto& [answer, button] : kAnswers)
    if (choices & answer) question.buttons.push_back({_(button.label), button.response});
  return to_job_response(kestro_dialogs_ask(parent, question));
}

KestroVfsJobResponse kestro_dialogs_show_job_ask_replace(GtkWindow* parent, KestroVfsInfo* source,
                                                         KestroVfsInfo* existing) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons(
      _("Confirm to replace files"), nullptr, GTK_DIALOG_NO_SEPARATOR, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
      _("_Skip"), KESTRO_VFS_JOB_RESPONSE_NO, _("Replace _All"), KESTRO_VFS_JOB_RESPONSE_YES_ALL,
      _("_Replace"), KESTRO_VFS_JOB_RESPONSE_YES, nullptr);
  gtk_dialog_set_alternative_button_order(GTK_DIALOG(dialog), KESTRO_VFS_JOB_RESPONSE_YES,
                                          KESTRO_VFS_JOB_RESPONSE_YES_ALL, KESTRO_VFS_JOB_RESPONSE_NO,
                                          GTK_RESPONSE_CANCEL, -1);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), KESTRO_VFS_JOB_RESPONSE_YES);

  GtkIconTheme* theme = gtk_icon_theme_get_for_screen(kestro_util_parse_parent(parent, nullptr));
  const auto existing_file = kestro_file_get_for_info(existing);
  GtkWidget* table = qel_layout_table(5, 6, 10);
  attach_heading(table, existing_file.get(), theme);
  attach_file(table, 1, Q_("ReplaceDialogPart1|Do you want to replace the existing file"),
              existing_file.get(), theme);
  attach_file(table, 3, Q_("ReplaceDialogPart2|with the following file?"),
              kestro_file_get_for_info(source).get(), theme);
  gtk_widget_show_all(table);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), table, TRUE, TRUE, 0);
  kestro_dialogs_set_parent(dialog, parent);
  qel_screen_fit(GTK_WINDOW(dialog), table);

  return to_job_response(KestroDialogRun(dialog, parent).response());
}

void kestro_dialogs_show_job_error(GtkWindow* parent, const GError* error) {
  KestroQuestion box{.type = GTK_MESSAGE_ERROR,
                     .title = subject_of(parent),
                     .primary = error->message,
                     .buttons = {{GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE}}};
  if (split_texts(box, ": ", 1)) {
    box.primary += '.';
    if (!box.secondary.ends_with('.')) box.secondary += '.';
  }
  kestro_dialogs_ask(parent, box);
}
