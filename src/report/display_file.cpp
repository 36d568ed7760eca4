/*
 * Hands text straight on to the text file writer and composes the page opening from the box lines;
 * a newly created file stops inside the summary box, whose bottom line is still to come.
 */
#include "report/display_file.h"

#include "report/box_lines.h"

namespace varnex {

DisplayFile::DisplayFile(std::string_view name) : writer_(name) {}

void DisplayFile::Write(std::string_view text) { writer_.Write(text); }

void DisplayFile::WriteLine(std::string_view text) { writer_.WriteLine(text); }

void DisplayFile::WritePageHeader() {
  WriteLine("@CLS@");
  WriteLine(PageHeaderTop());
  WriteLine(PageHeaderTitle());
  WriteLine(PageHeaderBottom());
  // White on black for what follows, whatever colour the title box ended in.
  WriteLine("@0F@");
  WriteLine();
}

void DisplayFile::Close() { writer_.Close(); }

std::unique_ptr<DisplayFile> CreateDisplayFile(std::string_view output_file_name) {
  auto file = std::make_unique<DisplayFile>(output_file_name);
  file->WritePageHeader();
  file->WriteLine(SummaryBoxTop());
  file->WriteLine(SummaryBoxBlank());
  return file;
}

}  // namespace varnex
