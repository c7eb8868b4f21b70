/*
 * Presents a Dataset's in-memory rows as a read-only Qt table model. reload() rebuilds the column
 * map and row count whenever the data set reports changed rows, and cell reads go straight to
 * Dataset::valueAt through that map. Cursor moves come back out as currentRowChanged with 0-based
 * rows, and setCurrentRow moves the data set's 1-based cursor the other way.
 */
#include "DatasetModel.h"

#include "Dataset.h"

#include <QLocale>

namespace vezi {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataset(dataset);
}

void DatasetModel::setDataset(Dataset *dataset)
{
    // Drops every connection from the previous data set to this model, so its signals no longer
    // reset this grid.
    if (m_dataset)
        QObject::disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::dataChanged, this, &DatasetModel::reload);
        connect(dataset, &Dataset::afterScroll, this, &DatasetModel::scrolled);
        // Reloads when the data set object is destroyed, so the grid is reset rather than kept at
        // the old row count.
        connect(dataset, &QObject::destroyed, this, &DatasetModel::reload);
    }
    // Always resets, even for a null data set, which leaves an empty model.
    reload();
}

void DatasetModel::setColumns(const QStringList &fields, const QStringList &headers)
{
    m_fields = fields;
    m_headers = headers;
    reload();
}

void DatasetModel::reload()
{
    // A full reset: views drop all indexes and read the counts and headers anew.
    beginResetModel();
    m_map.clear();
    m_shownHeaders.clear();
    m_rows = 0;
    const Dataset *ds = m_dataset.data();
    if (ds && ds->isActive()) {
        m_rows = ds->recordCount();
        // With no chosen fields every data set column is shown in its own order, so model column i
        // maps to data set column i.
        if (m_fields.isEmpty()) {
            const QStringList names = ds->fieldNames();
            for (int i = 0; i < names.size(); ++i) {
                m_map << i;
                m_shownHeaders << names[i];
            }
        }
    }
    // Chosen fields are mapped by name even when the data set is inactive (as -1), so their
    // headers still show. With fields {"name","age"} and headers {"Name"}, the headers read "Name"
    // and "age".
    for (int i = 0; i < m_fields.size(); ++i) {
        m_map << (ds && ds->isActive() ? ds->fieldIndex(m_fields[i]) : -1);
        m_shownHeaders << (i < m_headers.size() ? m_headers[i] : m_fields[i]);
    }
    endResetModel();
}

void DatasetModel::scrolled()
{
    emit currentRowChanged(currentRow());
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_map.size());
}

int DatasetModel::fieldColumn(int column) const
{
    return column >= 0 && column < m_map.size() ? m_map[column] : -1;
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.row() >= m_rows)
        return {};
    // A column mapped to -1 (an absent field) reads as null from valueAt and so shows empty.
    const QVariant v = m_dataset->valueAt(index.row(), fieldColumn(index.column()));
    // UserRole gives the raw value unformatted, e.g. the bytes of a BLOB.
    if (role == Qt::UserRole)
        return v;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (!v.isValid())
        return {};
    // A BLOB shows as its byte count: a 3-byte value displays "3".
    if (v.typeId() == QMetaType::QByteArray)
        return QString::number(v.toByteArray().size());
    // Shortest round-trip form, so 0.1 displays as "0.1" rather than with trailing digits.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row numbers count from 1: section 0 is labelled 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_shownHeaders.size() ? QVariant(m_shownHeaders[section]) : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

int DatasetModel::currentRow() const
{
    if (!m_dataset || !m_dataset->isActive())
        return -1;
    // recNo is 1-based and 0 on an empty result, so an empty result gives -1.
    return m_dataset->recNo() - 1;
}

void DatasetModel::setCurrentRow(int row)
{
    // Out-of-range rows are ignored rather than moving the cursor; row 0 sets recNo 1.
    if (m_dataset && m_dataset->isActive() && row >= 0 && row < m_dataset->recordCount())
        m_dataset->setRecNo(row + 1);
}

} // namespace vezi
