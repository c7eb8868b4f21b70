#pragma once

#include <QApplication>

namespace vezi {

class Dialogs;

// The program's application object.  Exceptions end at the frames' entry
// points (ErrorBoundary); one that still leaves an event handler or a slot
// would otherwise end the program with the learner's work unsaved, so as a
// last resort it is logged here, the learner is told that the action was
// not done, and the program goes on.
class ProgramApplication : public QApplication
{
    Q_OBJECT
public:
    ProgramApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // What the learner is told about an exception with this text.
    static QString messageFor(const QString &what);

    // Where the learner is told (not owned); until set, only the log hears.
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }

private:
    void reportFailure(const QString &what);
    Dialogs *m_dialogs = nullptr;
    bool m_telling = false; // one message at a time; the rest are only logged
};

} // namespace vezi
