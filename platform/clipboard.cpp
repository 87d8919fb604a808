/*
 * Copies byte buffers to and from the system clipboard under a MIME type, which must be the same
 * string on both sides for the data to be found.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

void PutClipboardBytes(const std::string& mimeType, const std::vector<uint8_t>& bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromStdString(mimeType),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The clipboard owns what it holds.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

std::optional<std::vector<uint8_t>> ClipboardBytes(const std::string& mimeType) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString format = QString::fromStdString(mimeType);
    // Tested by format, not by length, so data that is present but empty gives an empty vector.
    if (!data || !data->hasFormat(format)) return std::nullopt;
    const QByteArray bytes = data->data(format);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
