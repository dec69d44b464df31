#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "table/tag_definition.h"
#include "table/tree.h"

namespace zodovez::storage {

/// A CDX file: one tree for each tag, and one that lists the tags.
class CompoundIndex final : public IndexFile {
public:
    static constexpr std::size_t longest_key = 240;

    using IndexFile::IndexFile;
    /// Puts a file without tags at `path`, whole, and opens it exclusively.
    static std::unique_ptr<CompoundIndex> create(const Path& path);

    /// In order of creation.
    std::vector<TagDefinition> read_tags();
    Tree directory();

    /// Writes a header and has `fill` build the tree that belongs to it. Only then the directory
    /// names the tag, in place of one of that name. Gives the header.
    Page add_tag(const TagDefinition& definition, const std::function<void(Page)>& fill);
    /// Has `fill` add tags to an empty file, which then takes the place of this one.
    void rewrite(const std::function<void(CompoundIndex&)>& fill);
    /// Gives up the chain of free pages, which an interrupted writer may have left wrong.
    void drop_free_pages() { set_supply(0); }

    bool fits(const Node& node) const override;
    bool has_links() const override { return true; }
    std::vector<Page> free_pages() override;
    Page allocate() override;

private:
    std::size_t pointer_unit() const override { return 1; }
    Node unpack(std::string_view page, KeyShape shape) const override;
    void pack(const Node& node, std::span<char> page) const override;
    void repack(const Node& node, std::span<char> page) const override;
    void recycle(Page page) override;

    TagDefinition read_tag(std::string_view name, Page header);
    Page next_free(Page page);
};

}  // namespace zodovez::storage
