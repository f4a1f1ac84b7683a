// The kit's table header and tables: flat headers without sort indicators,
// and tables that carry the kit's scroll bars and headers.
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include "QZA/Common/UIThemedWidget.h"

namespace Vantrelle {
namespace QZA {

class HeaderView : public QHeaderView, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    HeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~HeaderView() override;

    void OnUIThemeChanged(UITheme theme) override;
};

// The tables restyle themselves only on a later theme change; their scroll
// bars and headers keep the theme they were built with.
class TableView : public QTableView, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    void OnUIThemeChanged(UITheme theme) override;
};

class TableWidget : public QTableWidget, public virtual UIThemedWidget
{
    Q_OBJECT
public:
    explicit TableWidget(QWidget* parent = nullptr);
    ~TableWidget() override;

    void OnUIThemeChanged(UITheme theme) override;
};

} // namespace QZA
} // namespace Vantrelle
