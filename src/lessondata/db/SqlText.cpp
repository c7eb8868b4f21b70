/*
 * Splits SQL text into tokens, each with a kind, a start and a length, with no syntax tree. These
 * tokens drive every other function here: splitting scripts into statements, rewriting DROP TABLE
 * and engine-dialect CREATE TABLE for SQLite, quoting, putting a column first in a SELECT, and
 * parsing field='value' filters. Rewrites read only the significant tokens (spaces and comments
 * dropped) but edit the original text by offset, so the text outside each replaced span is left as
 * it was. Replacements are gathered first and applied from the end backwards, which keeps the
 * earlier offsets valid.
 */
#include "SqlText.h"

#include "DbError.h"

#include <sqlite3.h>

#include <algorithm>

namespace vezi::SqlText {

namespace {

bool isNameStart(QChar c)
{
    // Any code unit at or above 0x80 starts a name, so a run of Chinese characters lexes as one
    // Word token.
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'$';
}

// Index just past a quoted run that starts at i with the quote character q;
// a doubled closing quote stands for the quote itself.
qsizetype skipQuoted(const QString &s, qsizetype i, QChar close, bool doubling)
{
    const qsizetype n = s.size();
    // i starts on the opening quote. For "'it''s'" the doubled quote at 3–4 is stepped over and 7
    // is returned. Bracket names pass doubling=false, so the first ']' ends them. An unterminated
    // run returns n, and the token then takes the rest of the text.
    ++i;
    while (i < n) {
        if (s[i] == close) {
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

QString unquote(QStringView token)
{
    if (token.size() < 2)
        return token.toString();
    const QChar open = token.front();
    QString inner = token.mid(1, token.size() - 2).toString();
    // The quote pair is always stripped, but only quote characters are un-doubled; a [name] is
    // returned without its brackets and otherwise untouched.
    if (open == u'\'')
        inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    else if (open == u'"')
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (open == u'`')
        inner.replace(QStringLiteral("``"), QStringLiteral("`"));
    return inner;
}

bool isPunct(const QString &sql, const Token &t, char16_t c)
{
    return t.kind == TokenKind::Punct && sql[t.start] == QChar(c);
}

struct Replacement
{
    qsizetype start;
    qsizetype end;
    QString text;
};

// The type word of one column definition (tokens [from, to) of sig) and what
// it becomes, or false when the definition needs no change.
bool columnReplacement(const QString &sql, const QList<Token> &sig, qsizetype from, qsizetype to,
                       Replacement *out)
{
    // A column definition needs at least a name and a type word.
    if (to - from < 2)
        return false;
    static const QStringList constraints{QStringLiteral("constraint"), QStringLiteral("primary"),
                                         QStringLiteral("unique"), QStringLiteral("check"),
                                         QStringLiteral("foreign")};
    const Token &first = sig[from];
    // A table constraint such as "primary key (ID)" begins with one of these words and is left
    // unchanged.
    if (first.kind == TokenKind::Word
        && constraints.contains(QStringView(sql).mid(first.start, first.length).toString(),
                                Qt::CaseInsensitive))
        return false;
    const Token &type = sig[from + 1];
    if (type.kind != TokenKind::Word)
        return false;
    const QString word = QStringView(sql).mid(type.start, type.length).toString().toLower();
    QString becomes;
    if (word == u"autoinc")
        becomes = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    else if (word == u"widestring" || word == u"string" || word == u"char" || word == u"memo"
             || word == u"widememo" || word == u"fixedchar")
        becomes = QStringLiteral("TEXT");
    else if (word == u"graphic")
        becomes = QStringLiteral("BLOB");
    else
        return false;
    // For "Book WideString(100)" the span grows to cover "(100)", so the whole "WideString(100)"
    // becomes "TEXT". Nested parentheses are tracked by depth.
    qsizetype end = type.end();
    // A size in parentheses right after the type goes with it.
    if (from + 2 < to && isPunct(sql, sig[from + 2], u'(')) {
        int depth = 0;
        for (qsizetype k = from + 2; k < to; ++k) {
            if (isPunct(sql, sig[k], u'('))
                ++depth;
            else if (isPunct(sql, sig[k], u')') && --depth == 0) {
                end = sig[k].end();
                break;
            }
        }
    }
    *out = {type.start, end, becomes};
    return true;
}

QString applyReplacements(QString text, QList<Replacement> reps)
{
    // Replacing from the highest start down means each edit leaves the offsets of the spans before
    // it valid.
    std::sort(reps.begin(), reps.end(),
              [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    for (const Replacement &r : reps)
        text.replace(r.start, r.end - r.start, r.text);
    return text;
}

} // namespace

QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // The tokens cover the text with no gaps, in order. A line comment stops before its newline,
    // which then lexes as Space, and an unclosed block comment runs to the end.
    while (i < n) {
        const QChar c = s[i];
        const qsizetype start = i;
        TokenKind kind;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            kind = TokenKind::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            kind = TokenKind::Comment;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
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
            i = skipQuoted(s, i, u']', false);
            kind = TokenKind::QuotedName;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            ++i;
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
            ++i;
            while (i < n && isNameChar(s[i]))
                ++i;
            kind = TokenKind::Parameter;
        } else {
            ++i;
            kind = c == u'?' ? TokenKind::Parameter : TokenKind::Punct;
        }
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
    return t.kind == TokenKind::Word
        && QStringView(sql).mid(t.start, t.length).compare(word, Qt::CaseInsensitive) == 0;
}

// Semicolons inside strings, quoted names or comments are not Punct tokens, so they never split. A
// ';' inside a trigger body does not split either, because sqlite3_complete reports the text
// incomplete until the trigger's END;. A piece made only of semicolons, spaces or comments is
// dropped, and the text after the last split is kept.
QStringList splitStatements(const QString &script)
{
    QStringList out;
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
        const QString candidate = script.mid(start, t.end() - start);
        if (sqlite3_complete(candidate.toUtf8().constData())) {
            add(candidate);
            start = t.end();
        }
    }
    add(script.mid(start));
    return out;
}

QString translate(const QString &statement)
{
    const QList<Token> sig = significant(statement);
    auto word = [&](qsizetype i, QStringView w) {
        return i < sig.size() && isWord(statement, sig[i], w);
    };
    // "drop table T" becomes "drop table IF EXISTS T". A statement that already has IF, or has no
    // name after TABLE, is returned as is.
    if (word(0, u"drop") && word(1, u"table") && sig.size() >= 3 && !word(2, u"if")) {
        QString out = statement;
        out.insert(sig[1].end(), QStringLiteral(" IF EXISTS"));
        return out;
    }
    if (!word(0, u"create"))
        return statement;
    // TEMP/TEMPORARY is skipped. "if not exists" is skipped as three words, and a schema-qualified
    // name "main.T" as a dot plus a second name. Anything not followed by '(' is returned
    // unchanged, so CREATE TABLE … AS SELECT is not rewritten.
    qsizetype i = 1;
    if (word(i, u"temp") || word(i, u"temporary"))
        ++i;
    if (!word(i, u"table"))
        return statement;
    ++i;
    if (word(i, u"if"))
        i += 3;
    ++i; // the table name
    if (i < sig.size() && isPunct(statement, sig[i], u'.'))
        i += 2;
    if (i >= sig.size() || !isPunct(statement, sig[i], u'('))
        return statement;

    QList<Replacement> reps;
    // A definition ends at a comma at depth 1 or at the closing parenthesis. The comma in
    // "DECIMAL(10,2)" is at depth 2 and does not split. "create table T (ID AUTOINC, Book
    // WideString(100))" becomes "create table T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book
    // TEXT)".
    int depth = 1;
    qsizetype defStart = i + 1;
    for (qsizetype k = i + 1; k < sig.size() && depth > 0; ++k) {
        const Token &t = sig[k];
        if (isPunct(statement, t, u'(')) {
            ++depth;
        } else if (isPunct(statement, t, u')')) {
            if (--depth == 0) {
                Replacement r;
                if (columnReplacement(statement, sig, defStart, k, &r))
                    reps << r;
            }
        } else if (depth == 1 && isPunct(statement, t, u',')) {
            Replacement r;
            if (columnReplacement(statement, sig, defStart, k, &r))
                reps << r;
            defStart = k + 1;
        }
    }
    return applyReplacements(statement, reps);
}

QString translateColumn(const QString &definition)
{
    // Handles a single column definition with no table around it. "Sound_Qw BLOB" comes back
    // unchanged because BLOB is not one of the rewritten type words.
    const QList<Token> sig = significant(definition);
    Replacement r;
    if (!columnReplacement(definition, sig, 0, sig.size(), &r))
        return definition;
    return applyReplacements(definition, {r});
}

QString quoteName(const QString &name)
{
    QString inner = name;
    // My"Col becomes "My""Col", the form that unquote turns back into My"Col.
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString quoteText(const QString &text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

bool hasKeyword(const QString &sql, const QStringList &keywords)
{
    // Only Word tokens are checked, so a keyword inside a string, a quoted name or a comment does
    // not count.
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
    // The new column goes straight after SELECT, so DISTINCT or ALL would end up behind it and
    // break the statement; those cases, and text that is not a SELECT, return an empty string.
    if (sig.size() < 2 || !isWord(select, sig[0], u"select") || isWord(select, sig[1], u"distinct")
        || isWord(select, sig[1], u"all"))
        return {};
    QString out = select;
    // With expression rowid and alias k, "select a from t" becomes 'select rowid AS "k", a from
    // t'.
    out.insert(sig[0].end(), u' ' + expression + QStringLiteral(" AS ") + quoteName(alias) + u',');
    return out;
}

QList<FilterTerm> parseFilter(const QString &expression)
{
    const QList<Token> sig = significant(expression);
    QList<FilterTerm> terms;
    auto fail = [&expression]() -> DbError {
        return DbError(QStringLiteral("无法识别的过滤条件（应为 字段='值'）: ") + expression);
    };
    auto text = [&expression](const Token &t) { return QStringView(expression).mid(t.start, t.length); };
    qsizetype i = 0;
    // Accepts name = value terms joined by AND. An empty expression gives an empty list. "Book='A'
    // and ID=-3" gives Book→"A" and ID→-3. Any other shape throws a DbError that quotes the whole
    // expression.
    while (i < sig.size()) {
        FilterTerm term;
        const Token &name = sig[i];
        if (name.kind == TokenKind::Word)
            term.field = text(name).toString();
        else if (name.kind == TokenKind::QuotedName)
            term.field = unquote(text(name));
        else
            throw fail();
        if (++i >= sig.size() || !isPunct(expression, sig[i], u'='))
            throw fail();
        if (++i >= sig.size())
            throw fail();
        bool negative = false;
        if (isPunct(expression, sig[i], u'-') && i + 1 < sig.size()
            && sig[i + 1].kind == TokenKind::Number) {
            negative = true;
            ++i;
        }
        const Token &value = sig[i];
        if (value.kind == TokenKind::String && !negative) {
            const QStringView raw = text(value);
            // An unterminated string token runs to the end of the text without a closing quote;
            // this check rejects it, including a lone "'".
            if (raw.size() < 2 || raw.back() != u'\'')
                throw fail();
            term.value = unquote(raw);
        } else if (value.kind == TokenKind::Number) {
            bool ok = false;
            const QString digits = (negative ? QStringLiteral("-") : QString()) + text(value).toString();
            // An integer is tried first, then a double: "2.5" and "1e3" fail toLongLong and are
            // stored as 2.5 and 1000.0.
            const qlonglong whole = digits.toLongLong(&ok);
            if (ok) {
                term.value = whole;
            } else {
                const double real = digits.toDouble(&ok);
                if (!ok)
                    throw fail();
                term.value = real;
            }
        } else {
            throw fail();
        }
        terms << term;
        if (++i < sig.size()) {
            // A term must be followed by AND and one more term; a trailing "and" or any other word
            // between terms throws.
            if (!isWord(expression, sig[i], u"and") || i + 1 >= sig.size())
                throw fail();
            ++i;
        }
    }
    return terms;
}

} // namespace vezi::SqlText
