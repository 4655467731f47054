// The engine operations that the pages call: one text or one file through
// the method the user chose, keyed with the password.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/FileBatch.h"

namespace sealwick {

// Method indexes: the items of every page's method group.
enum : int { kMethodBlowfish = 0, kMethodDES = 1, kMethodTripleDES = 2, kMethodRijndael = 3 };

// A keyed component for the method, or none for an empty password or a
// method outside 0..3. The key bytes are the password's bytes, its
// terminating zero, then zeros.
std::unique_ptr<TSwCipher> create_cipher(int method, const std::string& password);

// The text encrypted (decrypted); the text unchanged when no component is made.
std::string encrypt_text(const std::string& password, const std::string& text, int method);
std::string decrypt_text(const std::string& password, const std::string& text, int method);

// Writes fileName + ".locked" (".unlocked"); nothing happens when no
// component is made. The input is only read.
void lock_file(const std::string& password, const std::string& fileName, int method);
void unlock_file(const std::string& password, const std::string& fileName, int method);

// lock_file (unlock_file) of every name, with one component for all and
// their outputs put in place together (run_file_batch): each file is
// reported to `hooks` as it would have ended alone. Nothing happens when no
// component is made.
void lock_files(const std::string& password, const std::vector<std::string>& fileNames, int method,
                const TFileBatchHooks& hooks);
void unlock_files(const std::string& password, const std::vector<std::string>& fileNames, int method,
                  const TFileBatchHooks& hooks);

}  // namespace sealwick
