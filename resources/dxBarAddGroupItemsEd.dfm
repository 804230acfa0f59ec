object frmAddGroupItems: TfrmAddGroupItems
  Left = 0
  Top = 0
  Width = 364
  Height = 400
  BorderIcons = [biSystemMenu]
  Caption = 'Add Group Items'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object pnlList: TPanel
    Left = 0
    Top = 0
    Width = 356
    Height = 340
    Align = alClient
    BevelOuter = bvNone
    BorderWidth = 5
    TabOrder = 0
    object lbGroupItems: TListBox
      Left = 5
      Top = 5
      Width = 346
      Height = 330
      Align = alClient
      ExtendedSelect = True
      MultiSelect = True
      Style = lbOwnerDrawVariable
      TabOrder = 0
      OnDrawItem = lbGroupItemsDrawItem
      OnMeasureItem = lbGroupItemsMeasureItem
    end
  end
  object pnlButtons: TPanel
    Left = 0
    Top = 340
    Width = 356
    Height = 33
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object btnOk: TButton
      Left = 192
      Top = 4
      Width = 76
      Height = 23
      Caption = 'OK'
      Default = True
      ModalResult = 1
      TabOrder = 0
    end
    object btnCancel: TButton
      Left = 275
      Top = 4
      Width = 76
      Height = 23
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
      TabOrder = 1
    end
  end
end
