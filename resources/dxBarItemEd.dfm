object dxBarItemAddEditor: TdxBarItemAddEditor
  Left = 0
  Top = 0
  ActiveControl = Edit1
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Add New Tavrobars Item'
  ClientHeight = 150
  ClientWidth = 263
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 12
    Width = 47
    Height = 13
    AutoSize = False
    Caption = 'Type:'
  end
  object Label2: TLabel
    Left = 8
    Top = 39
    Width = 47
    Height = 13
    AutoSize = False
    Caption = 'Category:'
  end
  object Label3: TLabel
    Left = 8
    Top = 66
    Width = 47
    Height = 13
    AutoSize = False
    Caption = 'Name:'
  end
  object Label4: TLabel
    Left = 8
    Top = 93
    Width = 47
    Height = 13
    AutoSize = False
    Caption = 'Caption:'
  end
  object ComboBox1: TComboBox
    Left = 60
    Top = 8
    Width = 195
    Height = 21
    Style = csDropDownList
    DropDownCount = 100
    TabOrder = 0
    OnClick = ComboBox1Click
  end
  object ComboBox2: TComboBox
    Left = 60
    Top = 35
    Width = 195
    Height = 21
    Style = csDropDownList
    TabOrder = 1
  end
  object Edit1: TEdit
    Left = 60
    Top = 62
    Width = 195
    Height = 21
    TabOrder = 2
  end
  object Edit2: TEdit
    Left = 60
    Top = 89
    Width = 195
    Height = 21
    TabOrder = 3
    Text = 'New Item'
  end
  object BOk: TButton
    Left = 101
    Top = 120
    Width = 75
    Height = 23
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 4
    OnClick = BOkClick
  end
  object BCancel: TButton
    Left = 180
    Top = 120
    Width = 75
    Height = 23
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 5
  end
end
