// The engine operations that the pages call: one text or one file through
// the method the user chose, keyed with the password.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Age.h"
#include "engine/Components.h"
#include "engine/FileBatch.h"

namespace sealwick {

// The method is the one chosen on a page or the command line; none (a
// method group's index outside 0..3, method_of_index) makes every
// operation do nothing, as an empty password does.
//
// The password comes first, then what it works on, then the method, as the
// earlier program's encrypt_text and lock_file have them; create_cipher
// alone keeps that program's other order (method, password) for its callers.

// A keyed component for the method, or none for an empty password or no
// method. The key bytes are the password's bytes, its terminating zero,
// then zeros.
std::unique_ptr<TSwCipher> create_cipher(std::optional<TMethod> method, std::string_view password);

// The text encrypted (decrypted); the text unchanged when no component is made.
std::string encrypt_text(std::string_view password, std::string_view text, std::optional<TMethod> method);
std::string decrypt_text(std::string_view password, std::string_view text, std::optional<TMethod> method);

// encrypt_text and decrypt_text for many texts under one password: the key
// schedules are made once. None for an empty password or no method.
std::unique_ptr<TTextCipher> create_text_cipher(std::string_view password, std::optional<TMethod> method);

// Writes fileName + ".locked" (".unlocked"); nothing happens when no
// component is made. The input is only read.
void lock_file(std::string_view password, const std::string& fileName, std::optional<TMethod> method);
void unlock_file(std::string_view password, const std::string& fileName, std::optional<TMethod> method);

// lock_file (unlock_file) of every name, with one component for all and
// their outputs put in place together (run_file_batch): each file is
// reported to `hooks` as it would have ended alone. Nothing happens when no
// component is made.
void lock_files(std::string_view password, const std::vector<std::string>& fileNames, std::optional<TMethod> method,
                const TFileBatchHooks& hooks);
void unlock_files(std::string_view password, const std::vector<std::string>& fileNames, std::optional<TMethod> method,
                  const TFileBatchHooks& hooks);

// Every locked file into a new age file to `target` (age_name_of its name),
// decrypted with the method and password in memory only, several at once
// and put in place together as unlock_files does, reported to `hooks` the
// same way. Nothing happens when no component is made.
void convert_files_to_age(std::string_view password, const std::vector<std::string>& fileNames,
                          std::optional<TMethod> method, const TAgeTarget& target, const TFileBatchHooks& hooks);

}  // namespace sealwick
