/*
 * Builds a dialog of two pages that edits one custom action, and moves its values between the
 * widgets and a model row. Construction fills the widget pointers in the state while the pages are
 * built, then shows a blank item, so later calls can use those pointers unchecked. Loading writes
 * an item into the widgets and saving reads them back. The icon is the exception: its name lives
 * in the state, and the button only displays it. The dialog's responses change nothing in the
 * model here; whoever owns the dialog calls kestro_uca_editor_save.
 */
#include "kestro-uca/kestro-uca-editor.h"

#include "glue/glue.h"
#include "kestro-uca/kestro-uca-command.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-dialog-run.h"
#include "qel/qel-icon-chooser-dialog.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-layout.h"
#include "qel/qel-program-chooser.h"

// The pointers refer to widgets inside the dialog's own tree and are usable only as long as that
// tree exists. The icon is kept as text because its name could not be read back from the picture
// on the button.
struct KestroUcaEditor {
  GtkDialog parent;
  struct State {
    GtkEntry* name = nullptr;
    GtkEntry* description = nullptr;
    GtkEntry* command = nullptr;
    GtkEntry* patterns = nullptr;
    GtkWidget* icon_button = nullptr;
    std::string icon;
    // Pairs each check button with its flag, so that loading and saving run over the same list and
    // cannot disagree about which button means what.
    std::vector<std::pair<KestroUcaTypes, GtkToggleButton*>> type_buttons;
  } state;
};
GLUE_DEFINE_TYPE(KestroUcaEditor, kestro_uca_editor, GTK_TYPE_DIALOG)

namespace {

constexpr int kIconSize = 48;

// N_ only marks the texts for translation. The lookup happens in build_legend, when the dialog is
// built, since a constant table cannot hold translated strings.
constexpr std::pair<const char*, const char*> kLegend[] = {
    {"%f", N_("the path to the first selected file")},
    {"%F", N_("the paths to all selected files")},
    // xgettext:no-c-format
    {"%d", N_("directory containing the file that is passed in %f")},
    // xgettext:no-c-format
    {"%D", N_("directories containing the files that are passed in %F")},
    {"%n", N_("the first selected filename (without path)")},
    {"%N", N_("the selected filenames (without paths)")},
};

// Column by column.
constexpr guint kTypeRows = 3;
constexpr std::pair<KestroUcaTypes, const char*> kTypeLabels[] = {
    {KESTRO_UCA_TYPE_DIRECTORIES, N_("_Directories")}, {KESTRO_UCA_TYPE_AUDIO_FILES, N_("_Audio Files")},
    {KESTRO_UCA_TYPE_IMAGE_FILES, N_("_Image Files")}, {KESTRO_UCA_TYPE_TEXT_FILES, N_("_Text Files")},
    {KESTRO_UCA_TYPE_VIDEO_FILES, N_("_Video Files")}, {KESTRO_UCA_TYPE_OTHER_FILES, N_("_Other Files")},
};

// A leading slash decides between an absolute file name and a theme icon name. Null means either
// no icon or one that failed to load; the caller treats both alike.
glue::Ref<GdkPixbuf> load_icon(GtkWidget* widget, const std::string& icon) {
  if (icon.empty()) return nullptr;
  GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
  const auto image = icon.starts_with('/') ? qel_gdk_pixbuf_new_from_file_at_max_size(
                                                 icon.c_str(), kIconSize, kIconSize, true, nullptr)
                                           : qel_icon_name_load(theme, icon.c_str(), kIconSize);
  return image ? qel_gdk_pixbuf_scale_down(image.get(), true, kIconSize, kIconSize) : nullptr;
}

// Overwrites every field, so nothing of an item shown earlier remains. The icon goes through the
// setter, which drops a name that cannot be loaded; a later save then stores the item without an
// icon.
void show_item(KestroUcaEditor* self, const KestroUcaModelItem& item) {
  auto& s = self->state;
  gtk_entry_set_text(s.name, item.name.c_str());
  gtk_entry_set_text(s.description, item.description.c_str());
  gtk_entry_set_text(s.command, item.command.c_str());
  gtk_entry_set_text(s.patterns, item.patterns_text().c_str());
  kestro_uca_editor_set_icon_name(self, item.icon);
  // Each button is set either way, not just switched on. With types 18 (audio 2 and text 16), the
  // directories button tests 18 & 1 and goes off, while the text button tests 18 & 16 and goes on.
  for (const auto& [type, button] : s.type_buttons)
    gtk_toggle_button_set_active(button, (item.types & type) != 0);
}

// Makes the response the default, and the first button where the desktop wants it so.
void prefer_response(GtkDialog* dialog, int response) {
  // The buttons must already be in the dialog, because GTK looks for the one with this response
  // among those present. It is also what Enter triggers in the entries that activate the default.
  gtk_dialog_set_default_response(dialog, response);
  gtk_dialog_set_alternative_button_order(dialog, response, GTK_RESPONSE_CANCEL, -1);
}

void kestro_uca_editor_icon_clicked(KestroUcaEditor* self) {
  auto& s = self->state;
  const char* name = gtk_entry_get_text(s.name);
  // Uses the name as typed so far, which need not be saved yet.
  const std::string title = glue::format(_("Select an Icon for \"%s\""), *name ? name : _("Unknown"));
  GtkWidget* dialog = qel_icon_chooser_dialog_new(
      title.c_str(), GTK_WINDOW(self),
      {{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL}, {GTK_STOCK_OK, GTK_RESPONSE_ACCEPT}});
  QelIconChooserDialog* chooser = QEL_ICON_CHOOSER_DIALOG(dialog);
  prefer_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  if (!s.icon.empty()) qel_icon_chooser_dialog_set_icon(chooser, s.icon.c_str());

  // Before the dialog is hidden, which makes its file chooser forget the selection.
  glue::on(dialog, "response", self, [self, chooser](int response) {
    if (response == GTK_RESPONSE_ACCEPT)
      kestro_uca_editor_set_icon_name(self, qel_icon_chooser_dialog_get_icon(chooser).value_or(""));
  });
  // Runs the chooser with the handler already connected. Any response but accept leaves the icon
  // as it was, and accepting without a selection clears it.
  const QelDialogRun run(dialog, GTK_WIDGET(self));
}

// Offers the program of the present command as the starting point. Giving up the choice leaves the
// entry alone; a chosen program replaces its whole text, including parameters typed before.
void kestro_uca_editor_command_clicked(KestroUcaEditor* self) {
  GtkEntry* entry = self->state.command;
  const auto program =
      qel_program_chooser_run(GTK_WIDGET(self), kestro_uca_command_get_program(gtk_entry_get_text(entry)));
  if (!program) return;
  const std::string command = kestro_uca_command_for_program(*program);
  // A program's file name may be in any encoding, but GtkEntry takes only UTF-8, so invalid bytes
  // are replaced first.
  gtk_entry_set_text(entry, glue::own(g_utf8_make_valid(command.c_str(), -1)).get());
}

// Stores the new entry through the reference, which is how the state gets its pointers, and
// returns the widget for the layout.
GtkWidget* build_entry(GtkEntry*& entry, const char* tooltip) {
  entry = glue::create<GtkEntry>(GTK_TYPE_ENTRY, "activates-default", TRUE);
  return qel_layout_with_tooltip(GTK_WIDGET(entry), tooltip);
}

GtkWidget* small_label(const char* text, PangoWeight weight) {
  // The list takes ownership of the attributes inserted below, so only the list itself is released
  // here. With no range set, each attribute covers the whole text.
  const auto attributes = glue::adopt(pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), pango_attr_scale_new(PANGO_SCALE_SMALL));
  pango_attr_list_insert(attributes.get(), pango_attr_weight_new(weight));
  return qel_layout_styled(qel_layout_label(text), attributes.get());
}

GtkWidget* build_legend() {
  GtkWidget* table = qel_layout_table(6, 3, 6);
  guint row = 0;
  for (const auto& [code, meaning] : kLegend) {
    qel_layout_attach_row(table, row++, small_label(code, PANGO_WEIGHT_BOLD),
                          small_label(_(meaning), PANGO_WEIGHT_NORMAL));
  }
  GtkWidget* label =
      qel_layout_label(_("The following command parameters will be\nsubstituted when launching the action:"));
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  return qel_layout_vbox(0, {label, table});
}

GtkWidget* as_hint(GtkWidget* content) {
  GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DND);
  // Zero keeps the icon at the top, level with the first line of a tall text.
  gtk_misc_set_alignment(GTK_MISC(image), 0.5, 0);
  return qel_layout_hbox(6, {image, {content, true}});
}

// Members left out are null, so a spacer or a hint can be a row of its widget alone.
struct PageRow {
  GtkWidget* widget;
  const char* label = nullptr;
  GtkWidget* labelled = nullptr;  // when that is only a part of the widget
};

GtkWidget* build_page(std::initializer_list<PageRow> rows) {
  GtkWidget* table = qel_layout_table(12, 6, 12);
  guint number = 0;
  for (const PageRow& row : rows) {
    GtkWidget* label = row.label ? qel_layout_label(row.label) : nullptr;
    qel_layout_attach_row(table, number++, label, row.widget);
    // A row that names a labelled widget needs a label as well, since the label is passed on
    // unchecked.
    if (row.labelled) qel_layout_set_label_for(label, row.labelled);
  }
  return table;
}

GtkWidget* build_basic_page(KestroUcaEditor* self) {
  auto& s = self->state;
  GtkWidget* name =
      build_entry(s.name, _("The name of the action that will be displayed in the context menu."));
  GtkWidget* description =
      build_entry(s.description, _("The description of the action that will be displayed as tooltip in the "
                                   "statusbar when selecting the item from the context menu."));
  GtkWidget* command = build_entry(
      s.command,
      // xgettext:no-c-format
      _("The command (including the necessary parameters) to perform the action. See the command parameter "
        "legend below for a list of supported parameter variables, which will be substituted when launching "
        "the command. When upper-case letters (e.g. %F, %D, %N) are used, the action will be applicable even "
        "if more than one item is selected. Else the action will only be applicable if exactly one item is "
        "selected."));
  GtkWidget* browse = qel_layout_image_button(
      GTK_STOCK_OPEN, _("Browse the file system to select an application to use for this action."));
  glue::on(browse, "clicked", self, [self] { kestro_uca_editor_command_clicked(self); });
  // The button starts out empty. Its picture or "No icon" label is put in by
  // kestro_uca_editor_set_icon_name, first during construction through show_item.
  s.icon_button = qel_layout_with_tooltip(
      gtk_button_new(), _("Click this button to select an icon file that will be displayed in the context "
                          "menu in addition to the action name chosen above."));
  glue::on(s.icon_button, "clicked", self, [self] { kestro_uca_editor_icon_clicked(self); });

  // In the command and icon rows the widget is a box, so the third member directs the label to the
  // entry or button inside it.
  return build_page({
      {name, _("_Name:")},
      {description, _("_Description:")},
      {qel_layout_hbox(2, {{command, true}, browse}), _("_Command:"), command},
      {qel_layout_hbox(0, {s.icon_button}), _("_Icon:"), s.icon_button},
      {qel_layout_spacer(12)},
      {as_hint(build_legend())},
  });
}

// Appends to the state's button list without clearing it, so it must run just once for each
// editor.
GtkWidget* build_type_buttons(KestroUcaEditor* self) {
  GtkWidget* table = qel_layout_table(12, 0, 0);
  gtk_table_set_homogeneous(GTK_TABLE(table), TRUE);
  guint index = 0;
  for (const auto& [type, label] : kTypeLabels) {
    GtkWidget* button = gtk_check_button_new_with_mnemonic(_(label));
    // Fills a column before starting the next: index 4, the video files, gives column 4 / 3 = 1
    // and row 4 % 3 = 1.
    const guint column = index / kTypeRows;
    const guint row = index++ % kTypeRows;
    gtk_table_attach_defaults(GTK_TABLE(table), button, column, column + 1, row, row + 1);
    self->state.type_buttons.emplace_back(type, GTK_TOGGLE_BUTTON(button));
  }
  gtk_widget_show_all(table);
  return glue::create<GtkWidget>(GTK_TYPE_ALIGNMENT, "left-padding", 18, "child", table);
}

// The two groups of settings mirror the two tests in Candidate::accepts: a file must match a
// pattern and also be of a ticked kind.
GtkWidget* build_conditions_page(KestroUcaEditor* self) {
  GtkWidget* patterns = build_entry(
      self->state.patterns,
      _("Enter a list of patterns that will be used to determine whether this action should be displayed for "
        "a selected file. If you specify more than one pattern here, the list items must be separated with "
        "semicolons (e.g. *.txt;*.doc)."));
  GtkWidget* explanation =
      qel_layout_label(_("This page lists the conditions under which the\n"
                         "action will appear in the file managers context\n"
                         "menus. The file patterns are specified as a list\n"
                         "of simple file patterns separated by semicolons\n"
                         "(e.g. *.txt;*.doc). For an action to appear in the\n"
                         "context menu of a file or folder, atleast one of\n"
                         "these patterns must match the name of the file\n"
                         "or folder. Additionally, you can specify that the\n"
                         "action should only appear for certain kinds of\n"
                         "files."));
  return build_page({
      {patterns, _("_File Pattern:")},
      {qel_layout_spacer(0)},
      {qel_layout_label(_("Appears if selection contains:"))},
      {build_type_buttons(self)},
      {qel_layout_spacer(12)},
      {as_hint(explanation)},
  });
}

}  // namespace

static void kestro_uca_editor_class_init(KestroUcaEditorClass*) {}

static void kestro_uca_editor_init(KestroUcaEditor* self) {
  GtkDialog* dialog = &self->parent;
  g_object_set(self, "has-separator", FALSE, "destroy-with-parent", TRUE, "resizable", FALSE, nullptr);
  gtk_dialog_add_buttons(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                         nullptr);
  prefer_response(dialog, GTK_RESPONSE_OK);

  auto* notebook = glue::create<GtkNotebook>(GTK_TYPE_NOTEBOOK, "border-width", 6, "visible", TRUE);
  gtk_notebook_append_page(notebook, build_basic_page(self), gtk_label_new(_("Basic")));
  gtk_notebook_append_page(notebook, build_conditions_page(self), gtk_label_new(_("Appearance Conditions")));
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(dialog)), GTK_WIDGET(notebook));

  // Needs both pages built, as show_item writes to their widgets. One kind is ticked from the
  // start because an action with none would match no file; the pattern begins as "*".
  KestroUcaModelItem blank;
  blank.types = KESTRO_UCA_TYPE_TEXT_FILES;
  show_item(self, blank);
  gtk_widget_grab_focus(GTK_WIDGET(self->state.name));
}

// Copies the values and remembers neither model nor row, so saving has to be told the row again.
// If the iterator has no row, the model returns its empty item and the dialog goes blank with no
// kind ticked.
void kestro_uca_editor_load(KestroUcaEditor* editor, KestroUcaModel* model, const GtkTreeIter* iter) {
  show_item(editor, kestro_uca_model_get_item(model, iter));
}

void kestro_uca_editor_save(KestroUcaEditor* editor, KestroUcaModel* model, const GtkTreeIter* iter) {
  const auto& s = editor->state;
  // The values are given by position, so they must follow the member order of KestroUcaModelItem,
  // where the icon comes before the command. Patterns and types keep their defaults until set
  // below.
  KestroUcaModelItem item{gtk_entry_get_text(s.name), gtk_entry_get_text(s.description), s.icon,
                          gtk_entry_get_text(s.command)};
  // An entry left empty becomes the single pattern "*", not an action without patterns.
  item.set_patterns(gtk_entry_get_text(s.patterns));
  for (const auto& [type, button] : s.type_buttons)
    if (gtk_toggle_button_get_active(button)) item.types |= type;
  // Changes the row in memory and notifies its views; writing the file takes a separate
  // kestro_uca_model_save.
  kestro_uca_model_update(model, iter, std::move(item));
}

void kestro_uca_editor_set_icon_name(KestroUcaEditor* editor, const std::string& icon) {
  auto& s = editor->state;
  // One load decides both the stored name and what the button shows, so the two always agree.
  const auto image = load_icon(GTK_WIDGET(editor), icon);
  s.icon = image ? icon : "";
  // A button holds a single child, so the old one has to go before another can be added.
  if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(s.icon_button))) gtk_widget_destroy(old);
  gtk_container_add(GTK_CONTAINER(s.icon_button),
                    image ? gtk_image_new_from_pixbuf(image.get()) : gtk_label_new(_("No icon")));
  // A new child starts hidden and would leave the button looking empty.
  gtk_widget_show_all(s.icon_button);
}
