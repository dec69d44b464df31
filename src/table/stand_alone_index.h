#pragma once

#include <string>

#include "table/index_file.h"

namespace zodovez::storage {

/// An NDX file: one tree, whose header is the first page.
class StandAloneIndex final : public IndexFile {
public:
    static constexpr std::size_t longest_key = 100;

    struct Description {
        std::string key;
        std::size_t key_length;
        /// The keys are numbers or dates, which the file holds in another form than the nodes.
        bool numeric;
    };

    StandAloneIndex(File file, Access access, Description description);

    /// Whether the file's header is that of the index described.
    bool has_fitting_header();
    /// Leaves a header without a tree.
    void start_over();

    bool fits(const Node& node) const override;
    bool has_links() const override { return false; }
    Page allocate() override;

private:
    std::size_t pointer_unit() const override { return page_size; }
    Node unpack(std::string_view page, KeyShape shape) const override;
    void pack(const Node& node, std::span<char> page) const override;
    /// The format knows no free pages.
    void recycle(Page /*page*/) override {}

    std::size_t entry_size() const;
    std::size_t most_keys() const;
    std::string header_bytes() const;

    Description description_;
};

}  // namespace zodovez::storage
