#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVector>

namespace vezi {

class Dataset;

// A read-only table model over a Dataset for the grids.  It shows every
// field, or the fields given to setColumns with their headers; BLOB values
// show as their size in bytes; the vertical header holds row numbers.  It
// resets when the data set reports changed rows (not while its controls are
// disabled) and reports the cursor row after every scroll.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset = nullptr, QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    // Field names to show, in order, and their headers (field names when
    // headers is shorter).  An empty list shows every field.
    void setColumns(const QStringList &fields, const QStringList &headers = {});

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The model row of the data set's cursor; -1 when there is none.
    int currentRow() const;
    // Moves the data set's cursor to a model row (e.g. after a click).
    void setCurrentRow(int row);
    // The data set column shown in a model column, -1 when absent.
    int fieldColumn(int column) const;

signals:
    void currentRowChanged(int row);

private:
    void reload();
    void scrolled();

    QPointer<Dataset> m_dataset;
    QStringList m_fields;
    QStringList m_headers;
    QVector<int> m_map; // model column -> data set column
    QStringList m_shownHeaders;
    int m_rows = 0;
};

} // namespace vezi
