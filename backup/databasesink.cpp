/*
 * Loads the rows a restore reads into the database through a bulk session, as the RowSink the
 * reader feeds. Each section runs beginSection, then row for each of its rows, then endSection:
 * beginSection clears the table and opens a bulk inserter typed from the section's columns, row
 * converts each value and adds it, and endSection finishes the inserter. t_studio rows, which
 * carry a picture, go one at a time through an ordinary insert instead. With demonstration data,
 * t_ref's pc1 becomes this computer's address and each theater's floor plan is written to a file
 * whose path the theater keeps.
 */
#include "backup/databasesink.h"

#include "backup/restorerun.h"
#include "backup/setwriter.h"
#include "backup/valuetext.h"
#include "db/bulksession.h"
#include "db/db.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

namespace kr::backup
{

namespace
{

// The section's column names in column order, the order the inserter's values are set in.
QStringList columnNames(const Section& section)
{
    QStringList names;
    for (const Column& c : section.columns)
        names << c.name;
    return names;
}

class DatabaseSink : public RowSink
{
public:
    DatabaseSink(bulk::Session& session, bool demonstration, const QString& localIp,
                 const std::function<void()>& ownReadersDone)
        : m_session(session), m_demonstration(demonstration), m_localIp(localIp.toStdU16String()),
          m_ownReadersDone(ownReadersDone)
    {
    }

    void beginSection(const Section& section, int) override
    {
        // When the section replaces its table whole, emptyWhole is tried first; where it answers
        // false, or the section replaces only part, the section's own delete runs with its binds.
        if (!section.replacedWhole || !m_session.emptyWhole(section.table, m_ownReadersDone))
            m_session.execute(section.deleteSql, section.deleteBinds);
        // No inserter is made for t_studio, and its null inserter is what sends each of its rows
        // to storeStudio.
        if (section.table == QLatin1String("t_studio"))
            return;
        std::vector<bulk::Type> types;
        for (const Column& c : section.columns)
            types.push_back(bulkType(c.form));
        m_inserter = m_session.inserter(section.table, columnNames(section), types);
        m_isRef = section.table == QLatin1String("t_ref");
    }

    void row(const Section& section, const std::vector<Value>& values, const QByteArray& picture,
             int) override
    {
        if (!m_inserter) {
            storeStudio(section, values, picture);
            return;
        }
        // Values stand in the same order as section.columns, so index c is both the value's column
        // and the inserter's column.
        for (size_t c = 0; c < values.size(); ++c) {
            const Value& v = values[c];
            const int column = static_cast<int>(c);
            if (v.null) {
                m_inserter->setNull(column);
                continue;
            }
            switch (section.columns[c].form) {
            case Form::Int16:
            case Form::Int32:
                m_inserter->setInt(column, static_cast<int32_t>(v.integer));
                break;
            case Form::Decimal:
                m_inserter->setDouble(column, v.decimal);
                break;
            case Form::Text:
            case Form::TextStored:
            case Form::Picture:
                // Demonstration data names this computer as sales computer 1.
                if (m_isRef && m_demonstration && section.columns[c].name == QLatin1String("pc1")) {
                    m_inserter->setText(column, m_localIp.data(), static_cast<int>(m_localIp.size()));
                } else if (isAscii(v.text.data(), static_cast<int>(v.text.size()))) {
                    // The code page's lower half is ASCII: handed over as it is.
                    m_inserter->setAscii(column, v.text.data(), static_cast<int>(v.text.size()));
                } else {
                    // The scratch buffer is sized to the byte count because each Windows-1252 byte
                    // becomes one UTF-16 unit; it is reused from row to row.
                    m_scratch.resize(static_cast<size_t>(v.text.size()));
                    windows1252ToUtf16(v.text, m_scratch.data());
                    m_inserter->setText(column, m_scratch.data(), static_cast<int>(m_scratch.size()));
                }
                break;
            case Form::Stamp:
            case Form::Day:
            case Form::PlainDate:
            case Form::PlainStamp: {
                const DateParts& d = v.date;
                m_inserter->setDateTime(
                    column, bulk::DateTime{static_cast<int16_t>(d.year), static_cast<uint16_t>(d.month),
                                           static_cast<uint16_t>(d.day), static_cast<uint16_t>(d.hour),
                                           static_cast<uint16_t>(d.minute), static_cast<uint16_t>(d.second)});
                break;
            }
            }
        }
        m_inserter->addRow();
    }

    void endSection() override
    {
        if (m_inserter)
            m_inserter->finish();
        // Resetting here keeps a following t_studio section, which makes no inserter, from
        // reaching this section's inserter.
        m_inserter.reset();
        m_isRef = false;
    }

private:
    void storeStudio(const Section& section, const std::vector<Value>& values, const QByteArray& picture)
    {
        Fields fields;
        for (size_t c = 0; c < values.size(); ++c) {
            const Column& column = section.columns[c];
            const Value& v = values[c];
            QVariant value;
            switch (column.form) {
            case Form::Int16:
            case Form::Int32:
                // Typed nulls per form, so the insert binds a null of the column's type.
                value = v.null ? Db::nullInt() : QVariant(static_cast<int>(v.integer));
                break;
            case Form::Stamp:
                value = v.null ? Db::nullDateTime() : QVariant(v.date.toDateTime());
                break;
            case Form::Picture:
                // The picture column always takes the row's picture bytes, whatever its value
                // says.
                value = picture;
                break;
            default:
                value = v.null ? Db::nullText() : QVariant(fromWindows1252(v.text));
                break;
            }
            // Demonstration data gets its floor plans in the application data folder, and its
            // theaters name them there, so that a theater saves as it is.
            if (m_demonstration && column.name == QLatin1String("layout") && !v.null)
                value = placeDemonstrationFloorPlan(fromWindows1252(v.text), picture);
            fields.append({column.name, value});
        }
        m_session.insert(section.table, fields);
    }

    static QString placeDemonstrationFloorPlan(const QString& layout, const QByteArray& picture)
    {
        // Takes the part after the last backslash or slash, e.g. "C:\\plans\\hall1.bmp" gives
        // "hall1.bmp"; with neither, lastIndexOf gives -1 and the whole layout is kept.
        const QString name = layout.mid(
            std::max(layout.lastIndexOf(QLatin1Char('\\')), layout.lastIndexOf(QLatin1Char('/'))) + 1);
        const QString path = QDir(demonstrationFloorPlanFolder()).filePath(name);
        if (!QDir().mkpath(demonstrationFloorPlanFolder()))
            fileFailure(demonstrationFloorPlanFolder(), QStringLiteral("folder tidak dapat dibuat"));
        // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed
        // write leaves any earlier plan of that name as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size() || !file.commit())
            fileFailure(path, file.errorString());
        return path;
    }

    bulk::Session& m_session;
    bool m_demonstration;
    // Converted once in the constructor, so each demonstration t_ref row hands over the same
    // UTF-16 text.
    std::u16string m_localIp;
    // Handed to emptyWhole each time a section replaces its table whole.
    std::function<void()> m_ownReadersDone;
    bool m_isRef = false;
    std::unique_ptr<bulk::RowInserter> m_inserter;
    std::u16string m_scratch;
};

} // namespace

std::unique_ptr<RowSink> databaseSink(bulk::Session& session, bool demonstration, const QString& localIp,
                                      const std::function<void()>& ownReadersDone)
{
    return std::make_unique<DatabaseSink>(session, demonstration, localIp, ownReadersDone);
}

} // namespace kr::backup
