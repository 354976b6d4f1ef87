// One custom action, as a plain value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "glue/flags.h"

// The kinds of files that an action is offered for.
enum KestroUcaTypes : unsigned {
  KESTRO_UCA_TYPE_DIRECTORIES = 1 << 0,
  KESTRO_UCA_TYPE_AUDIO_FILES = 1 << 1,
  KESTRO_UCA_TYPE_IMAGE_FILES = 1 << 2,
  KESTRO_UCA_TYPE_OTHER_FILES = 1 << 3,
  KESTRO_UCA_TYPE_TEXT_FILES = 1 << 4,
  KESTRO_UCA_TYPE_VIDEO_FILES = 1 << 5,
};
GLUE_FLAGS(KestroUcaTypes);

// An empty text is a missing one.
struct KestroUcaModelItem {
  std::string name;
  std::string description;
  std::string icon;     // an absolute file name or the name of a theme icon
  std::string command;  // a shell command with field codes
  std::vector<std::string> patterns = {"*"};
  KestroUcaTypes types{};

  // Whether the command takes several files.
  bool multiple() const;

  // To and from the list that semicolons separate. No pattern at all stands for "*".
  std::string patterns_text() const;
  void set_patterns(std::string_view text);

  bool operator==(const KestroUcaModelItem&) const = default;
};
