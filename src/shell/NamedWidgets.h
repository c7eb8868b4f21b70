#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>

// Small makers for the named controls the frames build by hand: every
// control carries its component name, which tests and the skin look up.
namespace vezi::widgets {

template<typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// A centred, word-wrapping label.
inline QLabel *label(QWidget *parent, const QString &name, const QFont &font = QFont())
{
    auto *l = named(new QLabel(parent), name);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

inline QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QPushButton(caption, parent), name);
}

// A single-shot timer with its interval set.
inline QTimer *timer(QObject *parent, const QString &name, int ms)
{
    auto *t = named(new QTimer(parent), name);
    t->setInterval(ms);
    t->setSingleShot(true);
    return t;
}

// "row/total", as the drill frames show their place in the lesson.
inline QString position(int row, int total)
{
    return QString::number(row) + QStringLiteral("/") + QString::number(total);
}

} // namespace vezi::widgets
