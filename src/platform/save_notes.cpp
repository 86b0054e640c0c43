/*
 * Keeps a note for each temporary file or old-text copy a save makes, so that later runs can find
 * what an interrupted save left behind. Each note is a file in the state folder's "saves" folder,
 * named after the save's token, holding a header, the noted file's absolute path, its identity and
 * the target's identity. A SaveNote writes its note as ".temp", mark_copy_whole renames it to
 * ".copy" once the copy is whole, and drop deletes it. remove_abandoned_saves deletes temporaries
 * that no save holds and clears notes that no longer point anywhere. interrupted_save_copy looks
 * among ".copy" notes for a leftover copy of a given file.
 */
#include "platform/save_notes.hpp"

#include <charconv>
#include <random>
#include <system_error>

#include "platform/platform_system.hpp"

namespace ondrel::platform {

namespace {

// parse_note rejects any note whose first field differs, so notes of another form are skipped.
constexpr std::string_view kNoteHeader = "ondrel save note 1";
constexpr std::string_view kTempNote = ".temp";
constexpr std::string_view kCopyNote = ".copy";
// backup_places appends this, then "-2" to "-9", to the target's own name.
constexpr std::string_view kBackupSuffix = ".ondrel-backup";

std::optional<fs::path> notes_folder() {
  const std::optional<fs::path> state = state_folder();
  if (!state) return std::nullopt;
  return *state / "saves";
}

// The path is kept as its UTF-8 bytes; path_of_bytes turns them back into the same path.
std::string path_bytes(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path path_of_bytes(std::string_view bytes) { return fs::path(std::u8string(bytes.begin(), bytes.end())); }

// NUL between the fields: a path may hold any other byte.
std::string note_text(const fs::path& file, const FileIdentity& file_id, const FileIdentity& target_id) {
  std::string text(kNoteHeader);
  for (const std::string& field : {path_bytes(file), std::to_string(file_id.device), std::to_string(file_id.file),
                                   std::to_string(target_id.device), std::to_string(target_id.file)}) {
    text += '\0';
    text += field;
  }
  return text;
}

struct Note {
  fs::path file;
  FileIdentity file_id;
  FileIdentity target_id;
};

// A well-formed note has six NUL-separated fields: the header, the path and four numbers.
std::optional<Note> parse_note(std::string_view text) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find('\0', at);
    fields.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (fields.size() != 6 || fields[0] != kNoteHeader || fields[1].empty()) return std::nullopt;
  std::uint64_t numbers[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string_view field = fields[static_cast<std::size_t>(i) + 2];
    // The number must fill the whole field: "12x" or an empty field rejects the note.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), numbers[i]);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  }
  return Note{path_of_bytes(fields[1]), {numbers[0], numbers[1]}, {numbers[2], numbers[3]}};
}

// Each note of the kind `suffix`, with the note's own path.
template <class Visit>
void for_each_note(std::string_view suffix, Visit visit) {
  const std::optional<fs::path> folder = notes_folder();
  if (!folder) return;
  std::error_code ec;
  fs::directory_iterator it(*folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& path = it->path();
    // For a note named "f100000000000000.temp" the extension is ".temp".
    if (path.extension() != fs::path(std::string(suffix))) continue;
    Result<std::string> text = read_binary_file(path);
    if (!text) continue;
    // Unreadable or malformed notes are skipped and left where they are.
    if (const std::optional<Note> note = parse_note(text.value())) visit(path, *note);
  }
}

// Tests the folder the path lies in, taking "." when the path is a bare name.
bool folder_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
}

}  // namespace

// Sixteen lowercase hex digits, lowest nibble first: a value of 0x1F gives "f1" followed by
// fourteen zeros.
std::string new_save_token() {
  std::random_device seed;
  std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  const std::uint64_t value = random();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token(16, '0');
  for (int i = 0; i < 16; ++i) token[static_cast<std::size_t>(i)] = kDigits[(value >> (4 * i)) & 0xF];
  return token;
}

void remove_noted_file(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  const std::optional<fs::path> state = state_folder();
  // A copy in the state folder's "backups" lies in a folder named for its token, which is removed
  // with it.
  if (state && file.parent_path().parent_path() == *state / "backups") fs::remove(file.parent_path(), ec);
}

fs::path save_temp_path(const fs::path& folder, std::string_view token) {
  return folder / (std::string(kSaveTempPrefix) + std::string(token));
}

std::vector<fs::path> backup_places(const fs::path& target, std::string_view token) {
  std::vector<fs::path> places;
  const fs::path name = target.filename();
  places.push_back(target.parent_path() / (name.native() + fs::path(std::string(kBackupSuffix)).native()));
  for (int n = 2; n <= 9; ++n) {
    const std::string suffix = std::string(kBackupSuffix) + "-" + std::to_string(n);
    places.push_back(target.parent_path() / (name.native() + fs::path(suffix).native()));
  }
  // Tried last, after the nine names beside the target, because make_copy walks these in order.
  if (const std::optional<fs::path> state = state_folder()) {
    places.push_back(*state / "backups" / std::string(token) / name);
  }
  return places;
}

SaveNote::SaveNote(std::string token, const fs::path& file, const FileIdentity& file_id, const FileIdentity& target_id,
                   bool for_copy) {
  const std::optional<fs::path> folder = notes_folder();
  // With no notes folder, no absolute path or no note written, note_ stays empty: the save goes on
  // unnoted, and drop and mark_copy_whole do nothing.
  if (!folder || create_folders(*folder)) return;
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  if (ec) return;
  const fs::path note = *folder / (token + std::string(kTempNote));
  // A note for a copy is flushed (for_copy is the sync flag), since the copy may outlive the run.
  if (system_write_new_file(note, note_text(absolute, file_id, target_id), for_copy)) return;
  note_ = note;
}

// Clearing the source leaves one object holding the note.
SaveNote::SaveNote(SaveNote&& other) noexcept : note_(std::move(other.note_)) { other.note_.clear(); }

SaveNote& SaveNote::operator=(SaveNote&& other) noexcept {
  if (this != &other) {
    drop();
    note_ = std::move(other.note_);
    other.note_.clear();
  }
  return *this;
}

void SaveNote::mark_copy_whole() {
  if (note_.empty()) return;
  fs::path whole = note_;
  // The note keeps its token: "<token>.temp" becomes "<token>.copy".
  whole.replace_extension(std::string(kCopyNote));
  std::error_code ec;
  fs::rename(note_, whole, ec);
  // Still noted as a temporary, the copy could be taken for abandoned: it
  // had better not be noted at all.
  if (ec) return drop();
  note_ = whole;
  system_sync_folder(note_.parent_path());
}

void SaveNote::drop() {
  if (note_.empty()) return;
  std::error_code ec;
  fs::remove(note_, ec);
  note_.clear();
}

void remove_abandoned_saves() {
  for_each_note(kTempNote, [](const fs::path& note_path, const Note& note) {
    const NotedFileState state = system_noted_file_state(note.file, note.file_id);
    // A file a running save holds open is neither removed nor forgotten.
    if (state == NotedFileState::Held) return;
    std::error_code ec;
    // Abandoned means the file is there, unheld, and has the noted identity, so it is the one the
    // note names.
    if (state == NotedFileState::Abandoned) remove_noted_file(note.file);
    // A file on a folder that is not there now (an unmounted disk) may come back.
    if (state != NotedFileState::Missing || folder_exists(note.file)) fs::remove(note_path, ec);
  });
  // A copy's note stays while the copy exists; only a copy gone from a folder that is still there
  // drops it.
  for_each_note(kCopyNote, [](const fs::path& note_path, const Note& note) {
    std::error_code ec;
    if (system_noted_file_state(note.file, note.file_id) == NotedFileState::Missing && folder_exists(note.file)) {
      fs::remove(note_path, ec);
    }
  });
}

std::optional<fs::path> interrupted_save_copy(const fs::path& path) {
  // Links are followed, matching the identity make_copy noted for the target.
  const std::optional<FileIdentity> target = system_file_identity(path, true);
  if (!target) return std::nullopt;
  std::optional<fs::path> found;
  for_each_note(kCopyNote, [&](const fs::path& note_path, const Note& note) {
    // Only the first matching note is taken; later ones are passed over.
    if (found || note.target_id != *target) return;
    if (system_noted_file_state(note.file, note.file_id) != NotedFileState::Abandoned) return;
    // Cut short before the file changed, the copy holds what the file does.
    const Result<std::string> copy = read_binary_file(note.file);
    const Result<std::string> file = read_binary_file(path);
    if (copy && file && copy.value() == file.value()) {
      remove_noted_file(note.file);
      std::error_code ec;
      fs::remove(note_path, ec);
      return;
    }
    // The copy differs from the file, so the save may have been cut short after changing it: the
    // copy is kept and returned.
    found = note.file;
  });
  return found;
}

}  // namespace ondrel::platform
