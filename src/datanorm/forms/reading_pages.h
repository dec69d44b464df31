#pragma once

#include <functional>

#include "datanorm/forms/controls.h"
#include "datanorm/import.h"

// The three tabs on which files are read.

namespace zodovez::datanorm {

/// Runs long work such that the import window stays open meanwhile and is up to date afterwards.
using Worker = std::function<void(const std::function<void()>&)>;

/// The tab "Artikel": reads an article file and shows its articles one by one.
class ArticlePage final : public QWidget {
public:
    ArticlePage(Import& import, Worker work);

private:
    void read_file();
    /// Does nothing when there is no article at that position.
    void show_article(RecordNumber position);
    void show_fields(const WorkArticle& article);
    void show_nothing();

    Import& import_;
    Worker work_;
    RecordNumber position_ = 0;
    QLineEdit *number_, *price_unit_, *price_flag_, *unit_, *price_, *currency_;
    QLineEdit *discount_group_, *main_group_, *group_, *isatz1_, *isatz2_;
    QPlainTextEdit *short_text_, *long_text_;
    QPushButton *back_, *forward_;
};

/// The tabs "Warengruppen" and "Rabattgruppen": the list of the groups read so far.
QWidget* make_product_group_page(Import& import, Worker work);
QWidget* make_discount_group_page(Import& import, Worker work);

}  // namespace zodovez::datanorm
