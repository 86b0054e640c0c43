#pragma once
// What a save leaves behind only when it never finishes (the program was
// killed, the machine went down): its temporary file, or the copy of the old
// text it keeps while it writes a file in place. While such a file exists,
// a note in the state folder names it with its identity, so that what is
// left over can be told from a file of the same name the program never
// wrote: only a noted file is ever removed as abandoned, and never a copy.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace ondrel::platform {

// A file as the file system knows it, whatever its name.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A fresh random token: the temporary file's name and its note's carry it.
std::string new_save_token();

// The temporary file of a save, beside its target.
fs::path save_temp_path(const fs::path& folder, std::string_view token);

// Where the copy of `target`'s old text may go, in order: beside it under
// its own name with ".ondrel-backup" (numbered when taken), then a folder of
// the token's own in the state folder (none when there is none).
std::vector<fs::path> backup_places(const fs::path& target, std::string_view token);

// Removes a temporary file or a copy; a copy in the state folder takes
// the folder of its own with it.
void remove_noted_file(const fs::path& file);

// The note of one file a save writes. The caller creates the file and holds
// it (locked, or open without sharing) for as long as the save is at work.
class SaveNote {
 public:
  SaveNote() = default;
  // Notes `file` as a temporary of a save of `target`. A copy's note is
  // synced, since the copy is the old text's only other home. Without a
  // state folder nothing is noted: the file is then never taken for
  // abandoned.
  SaveNote(std::string token, const fs::path& file, const FileIdentity& file_id, const FileIdentity& target_id,
           bool for_copy);
  SaveNote(SaveNote&& other) noexcept;
  SaveNote& operator=(SaveNote&& other) noexcept;
  SaveNote(const SaveNote&) = delete;
  SaveNote& operator=(const SaveNote&) = delete;
  ~SaveNote() { drop(); }

  // The copy is whole and synced: from now on it is the old text's copy,
  // kept should the save not finish, never removed as abandoned.
  void mark_copy_whole();
  // The file is gone (renamed over its target or removed): so is its note.
  void drop();

 private:
  fs::path note_;  // empty: nothing noted
};

// Removes the temporaries that unfinished saves left (noted, unheld, still
// the file the note names), and the notes of files that are gone.
void remove_abandoned_saves();

// --- what each system's source answers for the notes ---

std::optional<FileIdentity> system_file_identity(const fs::path& path, bool follow_links);

enum class NotedFileState {
  Missing,    // nothing of that name
  Held,       // a save at work holds it
  Abandoned,  // the noted file, held by no one
  Other,      // something else took the name
};
NotedFileState system_noted_file_state(const fs::path& path, const FileIdentity& noted);

// Creates the file (it must not exist) with `bytes`, synced when asked.
std::optional<IoError> system_write_new_file(const fs::path& path, std::string_view bytes, bool sync);
void system_sync_folder(const fs::path& folder);

}  // namespace ondrel::platform
