#pragma once

#include <QString>
#include <QStringList>

namespace vezi::anki {

// Plain text of a note field: tags removed, character references decoded,
// line breaks and block ends ("<br>", "</div>", "</p>", "</li>") turned into
// "; " between non-empty parts, [sound:…] references and cloze markers
// dropped, white space collapsed.
QString fieldPlainText(const QString &html);

// The file names of the [sound:name] references, in order, names decoded.
QStringList soundReferences(const QString &html);
bool hasImage(const QString &html);
bool hasCloze(const QString &html);

// Escapes text for a field (&, <, >, ").
QString escapeField(const QString &text);

} // namespace vezi::anki
