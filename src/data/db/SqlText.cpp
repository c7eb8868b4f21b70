/*
 * Lexes SQLite text into tokens held as start and length, without copying, so callers can find
 * keywords, parameters and statement ends outside quotes and comments. splitStatements pairs the
 * lexer with sqlite3_complete to cut scripts into statements. withLeadingColumn uses the
 * significant tokens to insert a column right after a select's first keyword.
 */
#include "SqlText.h"

#include <sqlite3.h>

#include <algorithm>

namespace vezi::SqlText {

namespace {

bool isNameStart(QChar c)
{
    // Any character at or above 0x80 counts as part of a name, so non-ASCII identifiers lex as one
    // word.
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    // Digits and '$' may continue a name but not start one.
    return isNameStart(c) || c.isDigit() || c == u'$';
}

// Index just past a quoted run that starts at i with the quote character q;
// a doubled closing quote stands for the quote itself.
qsizetype skipQuoted(const QString &s, qsizetype i, QChar close, bool doubling)
{
    // An unterminated quote runs to the end of the text: the returned index is then the text
    // length.
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        if (s[i] == close) {
            // With doubling, 'it''s' stays one token: the pair '' is skipped and the scan goes on.
            if (doubling && i + 1 < n && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

bool isPunct(const QString &sql, const Token &t, char16_t c)
{
    return t.kind == TokenKind::Punct && sql[t.start] == QChar(c);
}

} // namespace

QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const qsizetype start = i;
        TokenKind kind;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            kind = TokenKind::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            // The comment stops before the newline, which then lexes as Space.
            while (i < n && s[i] != u'\n')
                ++i;
            kind = TokenKind::Comment;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            i = close < 0 ? n : close + 2;
            kind = TokenKind::Comment;
        } else if (c == u'\'') {
            i = skipQuoted(s, i, u'\'', true);
            kind = TokenKind::String;
        } else if (c == u'"') {
            i = skipQuoted(s, i, u'"', true);
            kind = TokenKind::QuotedName;
        } else if (c == u'`') {
            i = skipQuoted(s, i, u'`', true);
            kind = TokenKind::QuotedName;
        } else if (c == u'[') {
            // Brackets have no escape: the first ']' ends the name.
            i = skipQuoted(s, i, u']', false);
            kind = TokenKind::QuotedName;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            ++i;
            // A sign counts only right after e or E, so 1e-5 is one Number while 1-5 is three
            // tokens. Letters are taken too, so 0x1F stays one token.
            while (i < n
                   && (s[i].isLetterOrNumber() || s[i] == u'.' || s[i] == u'_'
                       || ((s[i] == u'+' || s[i] == u'-')
                           && (s[i - 1] == u'e' || s[i - 1] == u'E'))))
                ++i;
            kind = TokenKind::Number;
        } else if (isNameStart(c)) {
            while (i < n && isNameChar(s[i]))
                ++i;
            kind = TokenKind::Word;
        } else if ((c == u'?' && i + 1 < n && s[i + 1].isDigit())
                   || ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && isNameChar(s[i + 1]))) {
            // Numbered (?1) and named (:name, @name, $name) parameters. A ':' not followed by a
            // name character falls through to Punct.
            ++i;
            while (i < n && isNameChar(s[i]))
                ++i;
            kind = TokenKind::Parameter;
        } else {
            ++i;
            // A bare '?' is an unnamed parameter; every other character is a one-character Punct
            // token.
            kind = c == u'?' ? TokenKind::Parameter : TokenKind::Punct;
        }
        // Tokens cover the text without gaps, so the sum of their lengths equals the text length.
        out.append({kind, start, i - start});
    }
    return out;
}

QList<Token> significant(const QString &sql)
{
    QList<Token> out;
    for (const Token &t : tokenize(sql))
        if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment)
            out.append(t);
    return out;
}

bool isWord(const QString &sql, const Token &t, QStringView word)
{
    // Only Word tokens match, so a quoted "select" is not the keyword.
    return t.kind == TokenKind::Word
        && QStringView(sql).mid(t.start, t.length).compare(word, Qt::CaseInsensitive) == 0;
}

QStringList splitStatements(const QString &script)
{
    QStringList out;
    // Keeps a piece only if it has some token other than ';', so ";;" or a lone comment adds
    // nothing.
    auto add = [&out](const QString &candidate) {
        const QList<Token> sig = significant(candidate);
        const bool blank = std::all_of(sig.begin(), sig.end(), [&candidate](const Token &t) {
            return isPunct(candidate, t, u';');
        });
        if (!blank)
            out << candidate.trimmed();
    };
    qsizetype start = 0;
    for (const Token &t : tokenize(script)) {
        if (!isPunct(script, t, u';'))
            continue;
        // The candidate runs from the end of the last cut through this semicolon, semicolon
        // included.
        const QString candidate = script.mid(start, t.end() - start);
        // A ';' inside a trigger body does not complete the statement, so the cut waits for the
        // one after END.
        if (sqlite3_complete(candidate.toUtf8().constData())) {
            add(candidate);
            start = t.end();
        }
    }
    // Text after the last cut is a statement even without a closing ';'.
    add(script.mid(start));
    return out;
}

QString quoteName(const QString &name)
{
    QString inner = name;
    // Doubling embedded quotes keeps the name literal: my"x becomes "my""x".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

bool hasKeyword(const QString &sql, const QStringList &keywords)
{
    // Only bare words match, so a keyword inside a string or a quoted name is not found.
    for (const Token &t : tokenize(sql)) {
        if (t.kind != TokenKind::Word)
            continue;
        const QString w = QStringView(sql).mid(t.start, t.length).toString();
        if (keywords.contains(w, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString withLeadingColumn(const QString &select, const QString &expression, const QString &alias)
{
    const QList<Token> sig = significant(select);
    // DISTINCT or ALL must stay directly after SELECT. Those, and any text not starting with
    // SELECT (such as WITH or VALUES), give an empty result.
    if (sig.size() < 2 || !isWord(select, sig[0], u"select") || isWord(select, sig[1], u"distinct")
        || isWord(select, sig[1], u"all"))
        return {};
    QString out = select;
    // Inserted right after the SELECT token: "SELECT a FROM t" with rowid and alias r becomes
    // SELECT rowid AS "r", a FROM t.
    out.insert(sig[0].end(), u' ' + expression + QStringLiteral(" AS ") + quoteName(alias) + u',');
    return out;
}

} // namespace vezi::SqlText
