#pragma once

#include <QByteArray>

namespace vezi {

class IniFile;

// The passwords of the data files and the keys of the enciphered text fields.
// Each is stored as a cipher text with the key string that opens it, and is
// derived at the moment of use; nothing is cached.  The pairs are settings
// (section "DataKeys" of the settings file) whose built-in defaults match the
// shipped data, so a deployment can change them and rebuild its data.
namespace Secrets {

QByteArray databasePassword(const IniFile &settings);
QByteArray cuTablePassword(const IniFile &settings);
QByteArray wordFieldKey(const IniFile &settings);
QByteArray sentenceFieldKey(const IniFile &settings);

} // namespace Secrets
} // namespace vezi
