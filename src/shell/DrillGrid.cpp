/*
 * Shows the drill's Dataset in a read-only table with one selectable row, and keeps the selection
 * and the dataset's current record in step both ways. ColumnFontModel sits between the
 * DatasetModel and the view to give each column its font. Column widths are shares of the width
 * minus a reserve, applied again whenever the columns or the size change.
 */
#include "DrillGrid.h"

#include "data/db/Dataset.h"
#include "data/db/DatasetModel.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <algorithm>
#include <cmath>

namespace vezi {

// The drill table as the grid shows it: the same rows and columns, each
// column's cells in that column's font.
class ColumnFontModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setFonts(const QList<QFont> &fonts)
    {
        m_fonts = fonts;
        // Announcing the whole table as changed for the font role makes the view repaint; an empty
        // table has no valid corner index.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::FontRole && index.isValid() && index.column() < m_fonts.size())
            return m_fonts[index.column()];
        return QIdentityProxyModel::data(index, role);
    }

private:
    QList<QFont> m_fonts;
};

DrillGrid::DrillGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DatasetModel(nullptr, this))
    , m_view(new ColumnFontModel(this))
{
    m_view->setSourceModel(m_model);
    setModel(m_view);
    // The header runs to the right edge however wide the row numbers are.
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_model, &DatasetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            selectRow(row);
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            clickRow(index.row() + 1);
    });
}

void DrillGrid::setDataset(Dataset *dataset, const QStringList &fields, const QStringList &headers)
{
    m_model->setDataset(dataset);
    m_model->setColumns(fields, headers);
    applyShares();
}

Dataset *DrillGrid::dataset() const
{
    return m_model->dataset();
}

void DrillGrid::setColumnShares(const QList<double> &shares, int reserve)
{
    m_shares = shares;
    m_reserve = reserve;
    applyShares();
}

void DrillGrid::setColumnFonts(const QList<QFont> &fonts)
{
    m_view->setFonts(fonts);
}

void DrillGrid::clickRow(int recNo)
{
    // clickRow takes a 1-based record number, so recNo 3 makes model row 2 current; an
    // out-of-range number moves nothing but is still emitted.
    if (m_model->dataset() && recNo >= 1 && recNo <= m_model->rowCount())
        m_model->setCurrentRow(recNo - 1);
    emit rowClicked(recNo);
}

void DrillGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    Dataset *drill = m_model->dataset();
    if (!drill || !current.isValid() || !drill->isActive())
        return;
    // The dataset is moved only when its record differs, so the selectRow made for
    // currentRowChanged does not set the same row again.
    if (drill->recNo() != current.row() + 1)
        m_model->setCurrentRow(current.row());
}

QModelIndex DrillGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const int rows = m_model->rowCount();
    // Home and End go to the first and last row in the current column, or column 0 when none is
    // current.
    if (rows > 0 && (action == MoveHome || action == MoveEnd))
        return m_view->index(action == MoveHome ? 0 : rows - 1, std::max(0, currentIndex().column()));
    return QTableView::moveCursor(action, modifiers);
}

void DrillGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyShares();
}

void DrillGrid::applyShares()
{
    // With width 500, reserve 20 and shares 0.25 and 0.75, the columns get 120 and 360 pixels;
    // columns past the shares keep their widths.
    const int avail = width() - m_reserve;
    for (int i = 0; i < m_shares.size() && i < m_model->columnCount(); ++i)
        setColumnWidth(i, int(std::nearbyint(avail * m_shares[i])));
}

} // namespace vezi
