/*
 * Searches a file name for a pattern and puts a replacement in its place, with the settings kept
 * as properties and edited in a small table of entries and check buttons. The "changed" class
 * handler derives a compiled expression from the settings and shows in the pattern entry whether
 * it is valid. For a file, process then uses that expression if there is one and the plain text
 * search if not. Code that alters the pattern or a switch therefore has to get check_settings run
 * before the next call of process.
 */
#include "kestro-sbr/kestro-sbr-replace-renamer.h"

#include <optional>

#include "kestro-sbr/kestro-sbr-panel.h"
#include "kestro-sbr/kestro-sbr-regex.h"
#include "kestro-sbr/kestro-sbr-rules.h"
#include "qel/qel-layout.h"

struct KestroSbrReplaceRenamer {
  KestroxRenamer parent;
  struct State {
    std::string pattern;
    std::string replacement;
    bool case_sensitive = false;
    bool regexp = false;
    std::optional<KestroSbrRegex> regex;  // while `regexp` is set and there is a pattern
    // Empty until init has built the entry, so check_settings tests it before use.
    glue::Weak<GtkWidget> pattern_entry;
  } state;
};
GLUE_DEFINE_TYPE(KestroSbrReplaceRenamer, kestro_sbr_replace_renamer, KESTROX_TYPE_RENAMER)

namespace {

// With no expression held, the plain search runs; this covers an empty pattern even while `regexp`
// is set, and kestro_sbr_replace then returns the text unchanged. An expression that is not valid
// stays in `regex`, so its replace() is what gets called in that case.
char* process(KestroxRenamer* renamer, KestroxFileInfo* /*file*/, const char* text, guint /*index*/) {
  const auto& s = KESTRO_SBR_REPLACE_RENAMER(renamer)->state;
  const std::string name = s.regex
                               ? s.regex->replace(text, s.replacement)
                               : kestro_sbr_replace(text, s.pattern.c_str(), s.replacement, s.case_sensitive);
  // The caller gets a copy of its own from g_strdup, since `name` ends with this function.
  return g_strdup(name.c_str());
}

// Runs before the other handlers of "changed", so they see the new expression.
void check_settings(KestroSbrReplaceRenamer* self) {
  auto& s = self->state;
  // Dropping the old expression first means that clearing the pattern or switching `regexp` off
  // leaves none behind for process to pick up.
  s.regex.reset();
  if (s.regexp && !s.pattern.empty()) s.regex.emplace(s.pattern, s.case_sensitive);
  if (!s.pattern_entry) return;

  // Plain text and an empty pattern have no expression and count as valid. Where `valid` is false
  // there is thus an expression, which makes the call of problem() below possible.
  const bool valid = !s.regex || s.regex->valid();
  kestro_sbr_panel_mark(s.pattern_entry.get(), valid);
  gtk_widget_set_tooltip_text(
      s.pattern_entry.get(),
      valid ? _("Enter the text to search for in the file names.") : s.regex->problem().c_str());
}

}  // namespace

static void kestro_sbr_replace_renamer_class_init(KestroSbrReplaceRenamerClass* klass) {
  auto* renamer_class = reinterpret_cast<KestroxRenamerClass*>(klass);
  renamer_class->process = process;
  renamer_class->changed = [](KestroxRenamer* renamer) {
    check_settings(KESTRO_SBR_REPLACE_RENAMER(renamer));
  };
  // The setters and the widgets made in init use these same four names, so renaming a property
  // means changing it in those places too.
  glue::install_properties<KestroSbrReplaceRenamer>(
      klass, {{kestro_sbr_flag_spec("case-sensitive"), kestro_sbr_replace_renamer_get_case_sensitive,
               kestro_sbr_replace_renamer_set_case_sensitive},
              {kestro_sbr_text_spec("pattern"), kestro_sbr_replace_renamer_get_pattern,
               kestro_sbr_replace_renamer_set_pattern},
              {kestro_sbr_text_spec("replacement"), kestro_sbr_replace_renamer_get_replacement,
               kestro_sbr_replace_renamer_set_replacement},
              {kestro_sbr_flag_spec("regexp"), kestro_sbr_replace_renamer_get_regexp,
               kestro_sbr_replace_renamer_set_regexp}});
}

static void kestro_sbr_replace_renamer_init(KestroSbrReplaceRenamer* self) {
  GtkWidget* table = qel_layout_table(12, 6, 0);
  gtk_box_pack_start(GTK_BOX(self), table, FALSE, FALSE, 0);
  // Puts one setting on a row: label in column 0, entry in column 1, check button in column 2. The
  // entry has to exist first because the label is built with it.
  const auto add_row = [table](guint row, const char* label, GtkWidget* entry, GtkWidget* check) {
    kestro_sbr_panel_attach(table, row, 0, kestro_sbr_panel_label(label, entry, 1));
    kestro_sbr_panel_attach(table, row, 1, entry, true);
    kestro_sbr_panel_attach(table, row, 2, check);
  };

  // Stored in the state because check_settings marks this entry and changes its tooltip later on.
  self->state.pattern_entry.reset(kestro_sbr_panel_entry(self, "pattern", true));
  add_row(0, _("_Search For:"), self->state.pattern_entry.get(),
          kestro_sbr_panel_check(self, "regexp", _("POSIX extended regular _expression"),
                                 _("If you enable this option, the pattern will be treated as a regular "
                                   "expression and matched using POSIX extended regular expressions. Check "
                                   "documentation for details about the regular expression syntax.")));

  GtkWidget* replacement = kestro_sbr_panel_entry(self, "replacement", false);
  gtk_widget_set_tooltip_text(replacement,
                              _("Enter the text that should be used as replacement for the pattern above."));
  add_row(
      1, _("Replace _With:"), replacement,
      kestro_sbr_panel_check(self, "case-sensitive", _("C_ase Sensitive Search"),
                             _("If you enable this option, the pattern will be searched in a case-sensitive "
                               "manner. The default is to use a case-insensitive search.")));
  // Gives the pattern entry its first mark and tooltip, which are set nowhere else; the
  // replacement entry got its tooltip above.
  check_settings(self);
}

GtkWidget* kestro_sbr_replace_renamer_new() {
  return glue::create<GtkWidget>(KESTRO_SBR_TYPE_REPLACE_RENAMER, "name", _("Search & Replace"));
}

bool kestro_sbr_replace_renamer_get_case_sensitive(KestroSbrReplaceRenamer* self) {
  return self->state.case_sensitive;
}

void kestro_sbr_replace_renamer_set_case_sensitive(KestroSbrReplaceRenamer* self, bool case_sensitive) {
  kestro_sbr_update_setting(self, "case-sensitive", self->state.case_sensitive, case_sensitive);
}

// The pointer belongs to the state and is good only until the pattern changes or the renamer goes
// away.
const char* kestro_sbr_replace_renamer_get_pattern(KestroSbrReplaceRenamer* self) {
  return self->state.pattern.c_str();
}

void kestro_sbr_replace_renamer_set_pattern(KestroSbrReplaceRenamer* self, const char* pattern) {
  // Invalid UTF-8 is refused with a critical warning and the old pattern stays. The search steps
  // through the pattern with g_utf8_next_char, which needs valid text.
  g_return_if_fail(g_utf8_validate(glue::or_empty(pattern), -1, nullptr));
  kestro_sbr_update_setting(self, "pattern", self->state.pattern, glue::or_empty(pattern));
}

const char* kestro_sbr_replace_renamer_get_replacement(KestroSbrReplaceRenamer* self) {
  return self->state.replacement.c_str();
}

void kestro_sbr_replace_renamer_set_replacement(KestroSbrReplaceRenamer* self, const char* replacement) {
  // The replacement becomes part of the new name, so it has to be valid UTF-8 as well.
  g_return_if_fail(g_utf8_validate(glue::or_empty(replacement), -1, nullptr));
  kestro_sbr_update_setting(self, "replacement", self->state.replacement, glue::or_empty(replacement));
}

bool kestro_sbr_replace_renamer_get_regexp(KestroSbrReplaceRenamer* self) {
  return self->state.regexp;
}

void kestro_sbr_replace_renamer_set_regexp(KestroSbrReplaceRenamer* self, bool regexp) {
  kestro_sbr_update_setting(self, "regexp", self->state.regexp, regexp);
}
