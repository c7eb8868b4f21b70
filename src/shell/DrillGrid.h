#pragma once

#include <QFont>
#include <QTableView>

namespace vezi {

class Dataset;
class DatasetModel;
class ColumnFontModel;

// A read-only grid over a drill table with row numbers: it follows the
// table's cursor, moves the cursor when a row is clicked and reports the
// click with the 1-based row number.  Columns get shares of the width; the
// last one reaches the right edge.  Each column may draw in its own font.
class DrillGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DrillGrid(QWidget *parent = nullptr);

    // Attaches the grid to a data set (nullptr detaches it).
    void setDataset(Dataset *dataset, const QStringList &fields, const QStringList &headers);
    Dataset *dataset() const;
    DatasetModel *datasetModel() const { return m_model; }
    // Width shares of the columns (sum ≤ 1) of (width − reserve) pixels.
    void setColumnShares(const QList<double> &shares, int reserve);
    // The font of each column's cells, in column order (Korean text and
    // Chinese text use different families).
    void setColumnFonts(const QList<QFont> &fonts);
    // Clicks a row as the learner would (1-based).
    void clickRow(int recNo);

signals:
    void rowClicked(int recNo);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The highlighted row and the drill's current row are one: moving the
    // highlight by keyboard moves the drill (its display, meaning and speech follow).
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // Home and End go to the first and last word (whole rows are the unit here).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void applyShares();

    DatasetModel *m_model;
    ColumnFontModel *m_view;
    QList<double> m_shares;
    int m_reserve = 0;
};

} // namespace vezi
