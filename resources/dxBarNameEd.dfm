object dxBarNameEd: TdxBarNameEd
  Left = 0
  Top = 0
  ActiveControl = EName
  BorderIcons = []
  BorderStyle = bsDialog
  Caption = 'Add Toolbar'
  ClientHeight = 87
  ClientWidth = 266
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  PixelsPerInch = 96
  TextHeight = 13
  object LName: TLabel
    Left = 8
    Top = 8
    Width = 71
    Height = 13
    Caption = '&Toolbar name:'
    FocusControl = EName
  end
  object EName: TEdit
    Left = 8
    Top = 27
    Width = 251
    Height = 21
    TabOrder = 0
    OnChange = ENameChange
  end
  object BOK: TButton
    Left = 107
    Top = 57
    Width = 73
    Height = 23
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object BCancel: TButton
    Left = 186
    Top = 57
    Width = 73
    Height = 23
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
end
