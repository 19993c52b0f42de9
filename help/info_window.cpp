#include "info_window.h"

// FIXME: placeholder until the pages are written.
Tinfo::Tinfo(const uint8_t& hilfeSeite, QWidget* parent)
    : QDialog(parent)
    , m_hilfeSeite(hilfeSeite)
{
    setObjectName(QStringLiteral("info"));
    setWindowTitle(QStringLiteral("info"));
}
Tinfo::~Tinfo() = default;
