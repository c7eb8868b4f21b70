#pragma once

#include "shell/ModuleFrame.h"

#include <QString>
#include <QVector>

class QLabel;
class QToolButton;

namespace vezi {

class ComparePanel;
class Query;

// "字母拼合": the syllable table — the 14 basic consonants down the left, the
// 10 basic vowels across the top, their 140 open syllables in the cells.  A
// click plays the sign's female model recording on the model channel and
// shows the sign large in sPanel1; the record-and-compare panel sits below.
class SyllableChartFrame : public ModuleFrame
{
    Q_OBJECT
public:
    explicit SyllableChartFrame(Services &services, QWidget *parent = nullptr);
    ~SyllableChartFrame() override;

    void start() override;
    void cleanUp() override;
    void applySkin(const SkinManager &skin) override;

    // The show routine.
    void showSign(const QString &code, const QString &caption);
    void replay(); // "朗 读"

    QString currentCode() const { return m_currentCode; }
    QString currentCaption() const { return m_currentCaption; }
    // SystemSet/Lettter_QwSpeed as read at start; the signs play at their
    // recorded speed regardless.
    int letterSpeed() const { return m_letterSpeed; }
    ComparePanel *comparePanel() const { return m_compare; }
    Query *letterQuery() const { return m_letterQuery; }
    QToolButton *chartButton(int number) const;

    QLabel *m_sign = nullptr;

private:
    QVector<QToolButton *> m_buttons;
    ComparePanel *m_compare = nullptr;
    Query *m_letterQuery = nullptr;
    QString m_currentCode;
    QString m_currentCaption;
    int m_letterSpeed = -10;
};

} // namespace vezi
