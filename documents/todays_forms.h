// The list of today's printed forms: each one's name, template and filling, and the templates the program keeps for its run.
#pragma once

#include <string>
#include <vector>

#include "documents/form_data.h"
#include "report/report_page.h"
#include "report/report_template.h"

// A printed form: what the menu calls it, how its template is made, how it is filled.
struct TodaysForm {
    const char* name;                                      // "Счет-фактура (пост. № 1137)"
    const char* document;                                  // the preview's title and file name
    ReportTemplate (*makeTemplate)();
    LaidOutReport (*layOut)(const ReportTemplate&, const FormData&);
};

// Every form, in the order of the menu. A new form is one more entry here.
const std::vector<TodaysForm>& todaysForms();

// One template per form of the list, made at start-up and kept for the run, so that the
// font settings hold until the program ends.
class TodaysFormTemplates {
public:
    TodaysFormTemplates();
    std::size_t size() const { return templates_.size(); }
    ReportTemplate& at(std::size_t form) { return templates_.at(form); }
    std::vector<ReportTemplate*> all();
    // The form's pages for `data`.
    LaidOutReport layOut(std::size_t form, const FormData& data) const;

private:
    std::vector<ReportTemplate> templates_;
};
