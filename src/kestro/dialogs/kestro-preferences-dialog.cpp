#include "kestro/dialogs/kestro-preferences-dialog.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/mivo-titled-dialog.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/model/kestro-util.h"
#include "qel/qel-binding.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-layout.h"

struct KestroPreferencesDialog {
  MivoTitledDialog parent;
  struct State {
    glue::Ref<KestroPreferences> preferences = kestro_preferences_get();  // the bindings hold no reference
  } state;
};
GLUE_DEFINE_TYPE(KestroPreferencesDialog, kestro_preferences_dialog, MIVO_TYPE_TITLED_DIALOG)

namespace {

// Controls, each bound to a preference

GtkWidget* check(const char* property, const char* text, const char* tooltip = nullptr) {
  GtkWidget* button = qel_layout_with_tooltip(gtk_check_button_new_with_mnemonic(text), tooltip);
  qel_mutual_binding_new(kestro_preferences_get().get(), property, button, "active");
  return button;
}

template <typename T>
struct Choices {
  struct Row {
    std::string text;
    T value;
  };
  std::vector<Row> rows;
  int row_of_other_values = -1;
};

// Showing a value never writes it back, so one that has no row of its own stays stored.
template <typename T>
GtkWidget* combo(const char* property, Choices<T> choices) {
  GtkWidget* widget = gtk_combo_box_text_new();
  for (const auto& row : choices.rows)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), row.text.c_str());

  const auto to_row = [](const GValue* value, GValue* index, gpointer data) -> gboolean {
    const auto& all = *static_cast<Choices<T>*>(data);
    const auto row = std::ranges::find(all.rows, glue::value_get<T>(value), &Choices<T>::Row::value);
    glue::value_set(index, row == all.rows.end() ? all.row_of_other_values : row - all.rows.begin());
    return TRUE;
  };
  const auto to_value = [](const GValue* index, GValue* value, gpointer data) -> gboolean {
    const auto& rows = static_cast<Choices<T>*>(data)->rows;
    const auto row = glue::value_get<size_t>(index);
    if (row < rows.size()) glue::value_set(value, rows[row].value);
    return row < rows.size();
  };
  qel_mutual_binding_new_full(kestro_preferences_get().get(), property, widget, "active", to_row, to_value,
                              nullptr, &glue::set_data(widget, "kestro-choices", std::move(choices)));
  return widget;
}

GtkWidget* view_combo() {
  return combo<std::string>("default-view", {{{_("Icon View"), "KestroIconView"},
                                              {_("Detailed List View"), "KestroDetailsView"},
                                              {_("Compact List View"), "KestroCompactView"},
                                              {_("Last Active View"), "void"}},
                                             3});
}

GtkWidget* date_combo() {
  Choices<KestroDateStyle> choices;
  for (const auto style :
       {KESTRO_DATE_STYLE_SIMPLE, KESTRO_DATE_STYLE_SHORT, KESTRO_DATE_STYLE_LONG, KESTRO_DATE_STYLE_ISO})
    choices.rows.push_back({kestro_util_humanize_file_time(time(nullptr), style), style});
  return combo("misc-date-style", std::move(choices));
}

GtkWidget* icon_size_combo(const char* property) {
  return combo<KestroIconSize>(property, {{{_("Very Small"), KESTRO_ICON_SIZE_SMALLEST},
                                           {_("Smaller"), KESTRO_ICON_SIZE_SMALLER},
                                           {_("Small"), KESTRO_ICON_SIZE_SMALL},
                                           {_("Normal"), KESTRO_ICON_SIZE_NORMAL},
                                           {_("Large"), KESTRO_ICON_SIZE_LARGE},
                                           {_("Larger"), KESTRO_ICON_SIZE_LARGER},
                                           {_("Very Large"), KESTRO_ICON_SIZE_LARGEST}}});
}

GtkWidget* recursion_combo() {
  return combo<KestroRecursivePermissions>(
      "misc-recursive-permissions",
      {{{_("Ask everytime"), KESTRO_RECURSIVE_PERMISSIONS_ASK},
        {_("Apply to Folder Only"), KESTRO_RECURSIVE_PERMISSIONS_NEVER},
        {_("Apply to Folder and Contents"), KESTRO_RECURSIVE_PERMISSIONS_ALWAYS}}});
}

// Layout

struct Row {
  Row(GtkWidget* spanning) : control(spanning) {}
  Row(const char* text, GtkWidget* labelled) : label(text), control(labelled) {}
  const char* label = nullptr;
  GtkWidget* control;
};

GtkWidget* group(const char* title, const std::vector<Row>& rows) {
  GtkWidget* table = qel_layout_table(12, 6, 12);
  guint index = 0;
  for (const Row& row : rows) {
    GtkWidget* label = row.label ? qel_layout_label(row.label) : nullptr;
    qel_layout_attach_row(table, index++, label, row.control);
    if (label) kestro_gtk_label_set_a11y_relation(GTK_LABEL(label), row.control);
  }
  return qel_layout_section(title, table);
}

GtkWidget* tab(std::initializer_list<QelLayoutChild> groups) {
  return qel_layout_vbox(12, groups, 12);
}

// A paragraph that stands above its control.
GtkWidget* explanation(const char* text, GtkWidget* control) {
  GtkWidget* label = qel_layout_label(text);
  gtk_misc_set_alignment(GTK_MISC(label), 0, 0);
  qel_layout_set_label_for(label, control);
  kestro_gtk_label_set_a11y_relation(GTK_LABEL(label), control);
  return label;
}

// Tabs

GtkWidget* display_tab() {
  return tab({
      group(_("Default View"),
            {{_("View _new folders using:"), view_combo()},
             check("misc-folders-first", _("Sort _folders before files"),
                   _("Select this option to list folders before files when you sort a folder.")),
             check("misc-show-thumbnails", _("_Show thumbnails"),
                   _("Select this option to display previewable files within a folder as automatically "
                     "generated thumbnail icons."))}),
      group(_("Icon View"),
            {check("misc-text-beside-icons", _("_Text beside icons"),
                   _("Select this option to place the icon captions for items beside the icon "
                     "rather than below the icon."))}),
      group(_("Date"), {{_("_Format:"), date_combo()}}),
  });
}

GtkWidget* side_pane_tab() {
  return tab({
      group(_("Shortcuts Pane"),
            {{_("_Icon Size:"), icon_size_combo("shortcuts-icon-size")},
             check("shortcuts-icon-emblems", _("Show Icon _Emblems"),
                   _("Select this option to display icon emblems in the shortcuts pane for all folders for "
                     "which emblems have been defined in the folders properties dialog."))}),
      group(_("Tree Pane"),
            {{_("Icon _Size:"), icon_size_combo("tree-icon-size")},
             check("tree-icon-emblems", _("Show Icon E_mblems"),
                   _("Select this option to display icon emblems in the tree pane for all folders for which "
                     "emblems have been defined in the folders properties dialog."))}),
  });
}

GtkWidget* delay_block(GtkWidget* single_click) {
  GtkWidget* slider = qel_layout_with_tooltip(
      gtk_hscale_new_with_range(0, 2000, 100),
      _("When single-click activation is enabled, pausing the mouse pointer over an item will automatically "
        "select that item after the chosen delay. You can disable this behavior by moving the slider to the "
        "left-most position. This behavior may be useful when single clicks activate items, and you want "
        "only to select the item without activating it."));
  gtk_scale_set_draw_value(GTK_SCALE(slider), FALSE);
  qel_mutual_binding_new(kestro_preferences_get().get(), "misc-single-click-timeout",
                         gtk_range_get_adjustment(GTK_RANGE(slider)), "value");

  const auto mark = [](const char* text, float xalign) {
    return QelLayoutChild(
        qel_layout_styled(qel_layout_label(text, xalign), kestro_pango_attr_list_small_italic()), true);
  };
  GtkWidget* marks = qel_layout_hbox(9, {mark(_("Disabled"), 0), mark(_("Medium"), 0.5), mark(_("Long"), 1)});
  gtk_box_set_homogeneous(GTK_BOX(marks), TRUE);

  GtkWidget* label = explanation(
      _("Specify the d_elay before an item gets selected\nwhen the mouse pointer is paused over it:"),
      slider);
  GtkWidget* block = gtk_alignment_new(0, 0, 0, 0);
  gtk_alignment_set_padding(GTK_ALIGNMENT(block), 0, 6, 18, 0);
  gtk_container_add(GTK_CONTAINER(block), qel_layout_vbox(0, {label, qel_layout_spacer(6), slider, marks}));
  qel_binding_new(single_click, "active", block, "sensitive");
  return block;
}

constexpr std::pair<const char*, const char*> kNavigationChecks[] = {
    {"always-new-window", N_("Always open in _new window")},
    {"in-new-process", N_("Open each window in a new _process")},
    {"rox-backspace", N_("Backspace behaves as in _ROX for URL bar")},
    {"mouseup-menu", N_("Only releasing right mouse button pops _up context menu")},
    {"sane-wheel-zoom", N_("CTRL+MOUSE WHEEL UP _zooms in rather than CTRL+MOUSE WHEEL DOWN")},
};

GtkWidget* behavior_tab() {
  const auto preferences = kestro_preferences_get();
  GtkWidget* single_click = gtk_radio_button_new_with_mnemonic(nullptr, _("_Single click to activate items"));
  GtkWidget* double_click = gtk_radio_button_new_with_mnemonic_from_widget(
      GTK_RADIO_BUTTON(single_click), _("_Double click to activate items"));
  qel_mutual_binding_new(preferences.get(), "misc-single-click", single_click, "active");
  qel_mutual_binding_new_with_negation(preferences.get(), "misc-single-click", double_click, "active");

  std::vector<Row> rows{single_click, delay_block(single_click), double_click};
  for (const auto& [property, text] : kNavigationChecks) {
    rows.emplace_back(check(property, _(text)));
    g_object_notify(G_OBJECT(preferences.get()), property);
  }
  return tab({group(_("Navigation"), rows)});
}

GtkWidget* advanced_tab() {
  GtkWidget* recursion = recursion_combo();
  return tab({
      group(
          _("Folder Permissions"),
          {explanation(_("When changing the permissions of a folder, you\ncan also apply the changes to the "
                         "contents of the\nfolder. Select the default behavior below:"),
                       recursion),
           recursion}),
      group(
          _("Volume Management"),
          {qel_layout_hbox(12, {gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DND),
                                {qel_layout_label(_("Build ostranel-vfs with HAL support to use\nthe volume "
                                                    "management support in Ostranel.")),
                                 true}})}),
  });
}

constexpr std::pair<const char*, GtkWidget* (*)()> kTabs[] = {
    {N_("Display"), display_tab},
    {N_("Side Pane"), side_pane_tab},
    {N_("Behavior"), behavior_tab},
    {N_("Advanced"), advanced_tab},
};

void respond(GtkDialog* dialog, int response) {
  if (response == GTK_RESPONSE_HELP)
    kestro_dialogs_show_help(dialog, "preferences", nullptr);
  else
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

GdkRectangle frame_of(GtkWindow* window) {
  GdkRectangle frame;
  gtk_window_get_position(window, &frame.x, &frame.y);
  gtk_window_get_size(window, &frame.width, &frame.height);
  return frame;
}

void centre_over(GtkWindow* dialog, GtkWindow* parent) {
  GdkScreen* screen = gtk_window_get_screen(parent);
  gtk_window_set_screen(dialog, screen);
  gtk_widget_realize(GTK_WIDGET(dialog));

  const GdkRectangle below = frame_of(parent);
  const GdkRectangle own = frame_of(dialog);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, below.x, below.y),
                                  &monitor);
  const auto along = [&](int GdkRectangle::*start, int GdkRectangle::*length) {
    const int centred = below.*start + (below.*length - own.*length) / 2;
    return std::max(monitor.*start, std::min(centred, monitor.*start + monitor.*length - own.*length));
  };
  gtk_window_move(dialog, along(&GdkRectangle::x, &GdkRectangle::width),
                  along(&GdkRectangle::y, &GdkRectangle::height));
}

}  // namespace

static void kestro_preferences_dialog_class_init(KestroPreferencesDialogClass* klass) {
  GTK_DIALOG_CLASS(klass)->response = respond;
}

static void kestro_preferences_dialog_init(KestroPreferencesDialog* self) {
  g_object_set(self, "has-separator", FALSE, "icon-name", qel_icon_name_resolve(nullptr, "mivo-filemanager"),
               "resizable", FALSE, "title", _("File Manager Preferences"), nullptr);
  gtk_dialog_add_buttons(GTK_DIALOG(self), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE, GTK_STOCK_HELP,
                         GTK_RESPONSE_HELP, nullptr);

  auto* notebook = glue::create<GtkWidget>(GTK_TYPE_NOTEBOOK, "border-width", 6, "visible", TRUE);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(self))), notebook, TRUE, TRUE, 0);
  for (const auto& [title, build] : kTabs)
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), build(), gtk_label_new(_(title)));

  kestro_preferences_set_boolean("misc-volume-management", false);  // there is no backend for it
}

GtkWidget* kestro_preferences_dialog_new(GtkWindow* parent) {
  auto* dialog = glue::create<GtkWidget>(KESTRO_TYPE_PREFERENCES_DIALOG);
  if (parent) centre_over(GTK_WINDOW(dialog), parent);
  return dialog;
}

void kestro_show_preferences_dialog(GtkWindow* parent) {
  GtkWidget* dialog = kestro_preferences_dialog_new(parent);
  kestro_application_take_window(kestro_application_get().get(), GTK_WINDOW(dialog));
  gtk_widget_show(dialog);
}
