// Thin grey lines, the same in both themes.
#pragma once

#include <QFrame>

namespace Vantrelle {
namespace QZA {

class HSeparator : public QFrame
{
    Q_OBJECT
public:
    explicit HSeparator(QWidget* parent = nullptr);
    ~HSeparator() override;
};

class VSeparator : public QFrame
{
    Q_OBJECT
public:
    explicit VSeparator(QWidget* parent = nullptr);
    ~VSeparator() override;
};

} // namespace QZA
} // namespace Vantrelle
