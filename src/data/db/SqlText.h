#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vezi::SqlText {

// A lexical token of an SQL text, as the engine splits it.
enum class TokenKind { Space, Comment, Word, QuotedName, String, Number, Parameter, Punct };

struct Token
{
    TokenKind kind;
    qsizetype start;
    qsizetype length;
    qsizetype end() const { return start + length; }
};

QList<Token> tokenize(const QString &sql);
// The tokens that are neither blanks nor comments.
QList<Token> significant(const QString &sql);
// True when the token is the bare word (any case).
bool isWord(const QString &sql, const Token &t, QStringView word);

// Splits a script into statements at the ";" that end them (quotes, comments
// and trigger bodies respected).  Blank statements are dropped.
QStringList splitStatements(const QString &script);

// A name quoted for the engine: "na""me".
QString quoteName(const QString &name);

// True when the statement holds any of the keywords (outside quotes and
// comments).
bool hasKeyword(const QString &sql, const QStringList &keywords);
// Adds "<rowidName> AS <alias>," as the first result column of a select.
// Empty when the statement is not a plain "select" (DISTINCT, ALL, other).
QString withLeadingColumn(const QString &select, const QString &expression, const QString &alias);

} // namespace vezi::SqlText
