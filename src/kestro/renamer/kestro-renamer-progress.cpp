#include "kestro/renamer/kestro-renamer-progress.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>

#include "glue/glue.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/renamer/kestro-renamer-names.h"

struct KestroRenamerProgress {
  GtkAlignment parent;
  struct State {
    GtkProgressBar* bar = nullptr;
    glue::Ref<GMainLoop> loop;  // during a run
  } state;
};
GLUE_DEFINE_TYPE(KestroRenamerProgress, kestro_renamer_progress, GTK_TYPE_ALIGNMENT)

namespace {

// Drawing the bar takes far longer than a rename, so it is not done for every file.
constexpr gint64 kSliceMicroseconds = 20000;

constexpr int kResponseRevert = GTK_RESPONSE_REJECT;
constexpr int kResponseSkip = GTK_RESPONSE_ACCEPT;

// Temporary names are tried in turn until one is free; a rename never replaces a file.
constexpr int kParkingAttempts = 100;

struct Step {
  glue::Ref<KestroFile> file;
  std::string name;
  glue::Ref<KestroVfsPath> origin;      // where the file was when the name was chosen
  glue::Ref<KestroVfsInfo> restored{};  // for a step back: the record from before the rename
  bool park = false;                    // to a temporary name, to free this one for another file
};

// A file that stepped aside for another, and where it was before.
struct Parked {
  glue::Ref<KestroVfsPath> place;
  glue::Ref<KestroVfsInfo> before;
};

struct Run {
  std::vector<Step> to_do;  // the next one last
  std::vector<Step> undo;   // likewise, so that chains of names unwind
  size_t done = 0;
  std::unordered_map<KestroFile*, Parked> parked;
};

// The temporary name keeps the file's own, so that one left behind by a run that never ended can be told
// apart and found: ".notes.txt.renaming", then ".notes.txt.renaming-2". A long name is cut to make room,
// between characters.
std::string parking_name(const char* name, int attempt) {
  const std::string suffix = attempt == 1 ? ".renaming" : glue::format(".renaming-%d", attempt);
  std::string_view kept = name;
  const size_t room = NAME_MAX - 1 - suffix.size();
  if (kept.size() > room) {
    kept = kept.substr(0, room);
    while (!kept.empty() && (static_cast<unsigned char>(name[kept.size()]) & 0xC0) == 0x80)
      kept.remove_suffix(1);
  }
  return "." + std::string(kept) + suffix;
}

bool park(KestroFile* file, GError** error) {
  const std::string name = kestro_file_get_display_name(file);
  for (int attempt = 1;; ++attempt) {
    glue::Error failure;
    if (kestro_file_rename(file, parking_name(name.c_str(), attempt), failure.out())) return true;
    if (attempt == kParkingAttempts || !failure.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
      failure.propagate(error);
      return false;
    }
  }
}

bool perform(const Step& step, GError** error) {
  KestroFile* file = step.file.get();
  // The main loop runs between steps: by now the old name may be another file's, or the new one out of date.
  if (kestro_file_is_destroyed(file) ||
      !kestro_vfs_path_equal(kestro_file_get_path(file), step.origin.get())) {
    glue::set_errno_error(error, ENOENT);
    return false;
  }
  if (step.park) return park(file, error);
  return step.restored ? kestro_file_undo_rename(file, step.restored.get(), error)
                       : kestro_file_rename(file, step.name, error);
}

// The parked file's own step now starts from the temporary name.
void note_parking(Run& run, const Step& step, glue::Ref<KestroVfsInfo> before) {
  KestroVfsPath* place = kestro_file_get_path(step.file.get());
  const auto later = std::find_if(run.to_do.rbegin(), run.to_do.rend(),
                                  [&](const Step& other) { return other.file == step.file; });
  if (later != run.to_do.rend()) later->origin = glue::retain(place);
  run.parked[step.file.get()] = {glue::retain(place), std::move(before)};
}

// A run that ends early gives the files that stepped aside their names back. One whose name another file
// has taken meanwhile keeps its temporary name, which the user is told, as nothing else shows it.
void unpark(KestroRenamerProgress* self, Run& run) {
  for (const auto& [file, parked] : run.parked) {
    if (!kestro_vfs_path_equal(kestro_file_get_path(file), parked.place.get())) continue;
    glue::Error error;
    if (kestro_file_undo_rename(file, parked.before.get(), error.out())) continue;
    kestro_dialogs_show_error(self, error.get(), _("Failed to rename \"%s\" to \"%s\""),
                              kestro_file_get_display_name(file), parked.before->display_name);
  }
}

KestroQuestion describe_failure(const Run& run, const Step& step, const glue::Error& error) {
  const KestroDialogButton cancel{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL};
  const KestroDialogButton skip{_("_Skip This File"), kResponseSkip};
  KestroQuestion question{.type = GTK_MESSAGE_ERROR, .title = _("Bulk Rename")};
  question.primary = glue::format(_("Failed to rename \"%s\" to \"%s\"."),
                                  kestro_file_get_display_name(step.file.get()), step.name.c_str());
  // Each question starts with the reason, so that the user can tell a taken name from a missing right.
  std::string reason = error.message();
  if (!reason.ends_with('.')) reason += '.';
  if (!run.undo.empty()) {
    question.secondary =
        reason + "\n\n" +
        _("You can either choose to skip this file and continue to rename the remaining files, or revert the "
          "previously renamed files to their previous names, or cancel the operation without reverting "
          "previous changes.");
    question.buttons = {cancel, {_("_Revert Changes"), kResponseRevert}, skip};
  } else if (!run.to_do.empty()) {
    question.secondary =
        reason + "\n\n" + _("Do you want to skip this file and continue to rename the remaining files?");
    question.buttons = {cancel, skip};
  } else {
    question.secondary = reason;
    question.buttons = {{GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE}};
  }
  return question;
}

// Shows the number of the step that is under way.
void show_count(KestroRenamerProgress* self, size_t number, size_t remaining) {
  const int total = static_cast<int>(number + remaining);
  gtk_progress_bar_set_text(self->state.bar, glue::format("%d/%d", static_cast<int>(number), total).c_str());
  gtk_progress_bar_set_fraction(self->state.bar, static_cast<double>(number) / total);
}

void take_step(KestroRenamerProgress* self, Run& run) {
  const Step step = std::move(run.to_do.back());
  run.to_do.pop_back();
  const auto before = glue::retain(kestro_file_get_info(step.file.get()));

  glue::Error error;
  if (perform(step, error.out())) {
    ++run.done;
    if (!step.restored)
      run.undo.push_back(
          {step.file, before->display_name, glue::retain(kestro_file_get_path(step.file.get())), before});
    const auto parked = run.parked.find(step.file.get());
    if (step.park)
      note_parking(run, step, before);
    else if (parked != run.parked.end() &&
             !kestro_vfs_path_equal(kestro_file_get_path(step.file.get()), parked->second.place.get()))
      run.parked.erase(parked);
    return;
  }

  show_count(self, run.done + 1, run.to_do.size());
  const int response = kestro_dialogs_ask(self, describe_failure(run, step, error));
  if (response == kResponseRevert)
    run = {std::move(run.undo), {}, 0, std::move(run.parked)};
  else if (response != kResponseSkip)
    kestro_renamer_progress_cancel(self);
}

bool run_slice(KestroRenamerProgress* self, Run& run) {
  GMainLoop* loop = self->state.loop.get();
  const auto goes_on = [&] { return g_main_loop_is_running(loop) && !run.to_do.empty(); };
  if (goes_on()) show_count(self, run.done + 1, run.to_do.size() - 1);
  const gint64 deadline = g_get_monotonic_time() + kSliceMicroseconds;
  while (goes_on()) {
    take_step(self, run);
    if (g_get_monotonic_time() > deadline) return true;
  }
  g_main_loop_quit(loop);
  return false;
}

void destroy(GtkObject* object) {
  kestro_renamer_progress_cancel(KESTRO_RENAMER_PROGRESS(object));
  GTK_OBJECT_CLASS(kestro_renamer_progress_parent_class)->destroy(object);
}

}  // namespace

static void kestro_renamer_progress_class_init(KestroRenamerProgressClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
}

static void kestro_renamer_progress_init(KestroRenamerProgress* self) {
  gtk_alignment_set(GTK_ALIGNMENT(self), 0.5, 0.5, 1, 0);
  self->state.bar = glue::create<GtkProgressBar>(GTK_TYPE_PROGRESS_BAR, "visible", TRUE, "parent", self);
}

GtkWidget* kestro_renamer_progress_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_RENAMER_PROGRESS);
}

void kestro_renamer_progress_run(KestroRenamerProgress* self, const KestroRenamerPairList& pairs) {
  auto& s = self->state;
  if (s.loop) return;
  const auto alive = glue::retain(self);

  std::vector<KestroRenamerMove> moves;
  moves.reserve(pairs.size());
  for (const auto& [file, name] : pairs)
    moves.push_back({kestro_vfs_path_get_parent(kestro_file_get_path(file.get())),
                     kestro_file_get_display_name(file.get()), name});
  Run run;
  for (const KestroRenamerStep& step : kestro_renamer_order(moves)) {
    const auto& [file, name] = pairs[step.move];
    run.to_do.push_back({file, name, glue::retain(kestro_file_get_path(file.get())), nullptr, step.park});
  }
  std::reverse(run.to_do.begin(), run.to_do.end());

  s.loop = glue::adopt(g_main_loop_new(nullptr, FALSE));
  const auto worker = glue::idle(G_PRIORITY_LOW, [&] { return run_slice(self, run); });
  g_main_loop_run(s.loop.get());
  s.loop.reset();
  unpark(self, run);
}

void kestro_renamer_progress_cancel(KestroRenamerProgress* self) {
  if (self->state.loop) g_main_loop_quit(self->state.loop.get());
}

bool kestro_renamer_progress_running(KestroRenamerProgress* self) {
  return static_cast<bool>(self->state.loop);
}
