#pragma once
// dxsbar: the side bar, a panel (normally docked left) with one group: the group's caption
// as a header across the top and, below it, one button per item showing the item's caption
// and hint. A click on an item's button fires OnItemClick with the item's index. The buttons
// are made when the bar has been read (Loaded); a button freed by any hand leaves the bar's
// list at once. The large image list is kept (and dropped when it is freed); the buttons
// show no images.
#include <memory>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"

using TdxSideBarItemClickEvent = TEvent<void(TObject* Sender, Integer Index)>;

class TdxSideBar : public TCustomPanel {
  RTL_DECLARE_CLASS(TdxSideBar, TCustomPanel)
public:
  explicit TdxSideBar(TComponent* AOwner);
  const std::string& GroupCaption() const { return groupCaption_; }
  void SetGroupCaption(const std::string& Value);
  // Item captions, one per line.
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  // Item hints, in the items' order.
  TStrings* ItemHints() const { return itemHints_.get(); }
  void SetItemHints(TStrings* Value) { itemHints_->Assign(Value); }
  TCustomImageList* LargeImages() const { return largeImages_; }
  void SetLargeImages(TCustomImageList* Value) { largeImages_ = Value; }
  const TdxSideBarItemClickEvent& OnItemClick() const { return onItemClick_; }
  void SetOnItemClick(const TdxSideBarItemClickEvent& Value) { onItemClick_ = Value; }
  Integer ButtonCount() const { return static_cast<Integer>(buttons_.size()); }
  TButton* Buttons(Integer Index) const { return buttons_.at(Index); }

protected:
  void Loaded() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void rebuild();
  void buttonClick(TObject* Sender);
  std::string groupCaption_;
  std::unique_ptr<TStringList> items_;
  std::unique_ptr<TStringList> itemHints_;
  TCustomImageList* largeImages_ = nullptr;
  std::vector<TButton*> buttons_;
  TdxSideBarItemClickEvent onItemClick_;
};
