// The "cfilter" page: the custom filter's dialog with a 5 x 5 edge-detection
// kernel (every cell -1 around a centre of 24), divisor 1 and bias 0.
#include "components/kit/spin_edit.h"
#include "filters/convolution/cfilter_form.h"
#include "filters/convolution/custom_filter.h"
#include "platform/application.h"
#include "tests/gallery/pages.h"

namespace cfilter_page {

using namespace platform;

namespace {

TCustomForm* CFilterPage() {
  filters::CFState = {};
  auto* form = new filters::TCFilterForm(Application());
  filters::TKernelCells edge;
  edge.fill(-1);
  edge[filters::KernelCentre] = 24;
  form->SetCells(edge);
  form->DivFactor->SetValue(1);
  return form;
}

const gallery::PageRegistrar registered("cfilter", CFilterPage);

}  // namespace

}  // namespace cfilter_page
