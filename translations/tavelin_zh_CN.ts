<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Tavelin</name>
    <message>
        <source>Document</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>The document&apos;s text. Double-click a word to mark it: black, silver, blue, black again.</source>
        <translation>文档的文字。双击一个单词即可标记它:黑色、银色、蓝色,然后又回到黑色。</translation>
    </message>
    <message>
        <source>Font Name</source>
        <translation>字体名称</translation>
    </message>
    <message>
        <source>Select font name</source>
        <translation>选择字体名称</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>Select font size, in points</source>
        <translation>选择字号(单位:磅)</translation>
    </message>
    <message>
        <source>Larger Font Size</source>
        <translation>增大字号</translation>
    </message>
    <message>
        <source>Make the font size one point larger</source>
        <translation>将字号增大一磅</translation>
    </message>
    <message>
        <source>Smaller Font Size</source>
        <translation>减小字号</translation>
    </message>
    <message>
        <source>Make the font size one point smaller</source>
        <translation>将字号减小一磅</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>Select font color</source>
        <translation>选择字体颜色</translation>
    </message>
    <message>
        <source>noun</source>
        <translation>名词</translation>
    </message>
    <message>
        <source>verb</source>
        <translation>动词</translation>
    </message>
    <message>
        <source>adjective</source>
        <translation>形容词</translation>
    </message>
    <message>
        <source>adverb</source>
        <translation>副词</translation>
    </message>
    <message>
        <source>The WordNet dictionary is not installed; install the package %1 to see definitions.</source>
        <translation>WordNet 词典尚未安装;请安装软件包 %1 以查看释义。</translation>
    </message>
    <message>
        <source>No entry for &apos;%1&apos;.</source>
        <translation>词典中没有“%1”。</translation>
    </message>
    <message>
        <source>Synonyms: %1</source>
        <translation>同义词:%1</translation>
    </message>
    <message>
        <source>Definitions</source>
        <translation>释义</translation>
    </message>
    <message>
        <source>Click a word to see its meaning here.</source>
        <translation>点击一个单词,即可在这里看到它的释义。</translation>
    </message>
    <message>
        <source>The meaning of the word at the caret</source>
        <translation>光标处单词的释义</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>意外错误</translation>
    </message>
    <message>
        <source>Export Words</source>
        <translation>导出单词</translation>
    </message>
    <message>
        <source>Unmarked</source>
        <translation>未标记</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>认识</translation>
    </message>
    <message>
        <source>Well known</source>
        <translation>熟悉</translation>
    </message>
    <message>
        <source>Leave out repeated words</source>
        <translation>略去重复的单词</translation>
    </message>
    <message>
        <source>Text Files (*.TXT)</source>
        <translation>文本文件 (*.TXT)</translation>
    </message>
    <message>
        <source>Failed to Save Stream</source>
        <translation>保存文件内容失败</translation>
    </message>
    <message>
        <source>Printer selected is not valid</source>
        <translation>所选的打印机无效</translation>
    </message>
    <message>
        <source>0. Every word in Rich Text could have one of the three colors : Black, Gray and  Green</source>
        <translation>0. RTF 文档中的每个单词都可以是三种颜色之一:黑色、灰色和绿色</translation>
    </message>
    <message>
        <source>1. Kill the words you known in Rich Text by double click</source>
        <translation>1. 双击即可消灭 RTF 文档中你已认识的单词</translation>
    </message>
    <message>
        <source>2. Transform word list text (one word per line ) to formated Rich Text</source>
        <translation>2. 将单词表文本(每行一个单词)转换为排好版的 RTF 文档</translation>
    </message>
    <message>
        <source>3. View text by the font used in Computer Based Test </source>
        <translation>3. 用机考(CBT)所用的字体查看文字 </translation>
    </message>
    <message>
        <source>4. Print your own words list </source>
        <translation>4. 打印你自己的单词表 </translation>
    </message>
    <message>
        <source>5. Work with Oskavel Export function together </source>
        <translation>5. 与 Oskavel 的导出功能配合使用 </translation>
    </message>
    <message>
        <source>Oskavel is the first e-learning software in the world  </source>
        <translation>Oskavel 是世界上第一款  </translation>
    </message>
    <message>
        <source>with pronunciation, colorful root coding and illustrations of each word</source>
        <translation>为每个单词配有发音、彩色词根标注和插图的</translation>
    </message>
    <message>
        <source>for GRE, GMAT, SAT, ACT and TOEFL !</source>
        <translation>GRE、GMAT、SAT、ACT 和 TOEFL 电子学习软件!</translation>
    </message>
    <message>
        <source>Please go there to download the latest versions of Oskavel and Tavelin.</source>
        <translation>请到那里下载 Oskavel 和 Tavelin 的最新版本。</translation>
    </message>
    <message>
        <source>Physical Memory Available to Windows:</source>
        <translation>Windows 可用物理内存:</translation>
    </message>
    <message>
        <source>Memory in Use:</source>
        <translation>已用内存:</translation>
    </message>
    <message>
        <source>About Tavelin</source>
        <translation>关于 Tavelin</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Oskavel is the coolest e-learning software for GRE !</source>
        <translation>Oskavel 是最酷的 GRE 电子学习软件!</translation>
    </message>
    <message>
        <source>Get it now !</source>
        <translation>马上获取!</translation>
    </message>
    <message>
        <source>Save changes to %s?</source>
        <translation>是否保存对 %s 的更改?</translation>
    </message>
    <message>
        <source>OK to overwrite %s</source>
        <translation>确定要覆盖 %s 吗</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>Loading the document...</source>
        <translation>正在载入文档...</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>已修改</translation>
    </message>
    <message>
        <source>Line: %3d   Col: %3d</source>
        <translation>行: %3d   列: %3d</translation>
    </message>
    <message>
        <source>The word list text file will be transformed into rich text word list format.  Do not forget to save the new document!</source>
        <translation>单词表文本文件将被转换为 RTF 格式的单词表。别忘了保存新文档!</translation>
    </message>
    <message>
        <source>There is no default printer currently selected</source>
        <translation>当前没有选定默认打印机</translation>
    </message>
    <message>
        <source>Open Rich Text File or Word List Text File</source>
        <translation>打开 RTF 文件或单词表文本文件</translation>
    </message>
    <message>
        <source>Rich Text Files (*.RTF)</source>
        <translation>RTF 文件 (*.RTF)</translation>
    </message>
    <message>
        <source>Word List Files (*.TXT)</source>
        <translation>单词表文件 (*.TXT)</translation>
    </message>
    <message>
        <source>Save As Rich Text File</source>
        <translation>另存为 RTF 文件</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>新建一个文件</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>打开一个已有的文件</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save current file</source>
        <translation>保存当前文件</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>打印(&amp;P)</translation>
    </message>
    <message>
        <source>Print current file</source>
        <translation>打印当前文件</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Exit this application</source>
        <translation>退出本程序</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>另存为(&amp;A)...</translation>
    </message>
    <message>
        <source>Save current file under a new name</source>
        <translation>以新的名称保存当前文件</translation>
    </message>
    <message>
        <source>Print Set&amp;up...</source>
        <translation>打印设置(&amp;U)...</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>打印设置</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>Undo the last action</source>
        <translation>撤销上一步操作</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>Delete selected item</source>
        <translation>删除所选内容</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Copy selected item to clipboard</source>
        <translation>将所选内容复制到剪贴板</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Paste contents of clipboard</source>
        <translation>粘贴剪贴板中的内容</translation>
    </message>
    <message>
        <source>&amp;Title</source>
        <translation>标题栏(&amp;T)</translation>
    </message>
    <message>
        <source>Show the meaning of the word at the caret</source>
        <translation>显示光标处单词的释义</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>字体(&amp;F)...</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>Show program information</source>
        <translation>显示程序信息</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Select font size</source>
        <translation>选择字号</translation>
    </message>
    <message>
        <source>Cannot open file %s</source>
        <translation>无法打开文件 %s</translation>
    </message>
    <message>
        <source>Failed to Load Stream</source>
        <translation>读取文件内容失败</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>是(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>否(&amp;N)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid integer value</source>
        <translation>“%s”不是有效的整数值</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>颜色:</translation>
    </message>
    <message>
        <source>%s has been changed by another program since it was opened. Overwrite it?</source>
        <translation>%s 在打开之后已被其他程序修改。是否覆盖它?</translation>
    </message>
    <message>
        <source>Cannot create file %s</source>
        <translation>无法创建文件 %s</translation>
    </message>
    <message>
        <source>Clear all marks?</source>
        <translation>是否清除所有标记?</translation>
    </message>
    <message>
        <source>Known %1 · Well known %2 · Unmarked %3</source>
        <translation>认识 %1 · 熟悉 %2 · 未标记 %3</translation>
    </message>
    <message>
        <source>Export as PDF</source>
        <translation>导出为 PDF</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
    <message>
        <source>&amp;Export as PDF...</source>
        <translation>导出为 PDF(&amp;E)...</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>导出 PDF</translation>
    </message>
    <message>
        <source>Save the document as a PDF file</source>
        <translation>将文档保存为 PDF 文件</translation>
    </message>
    <message>
        <source>It has more than %1 paragraphs.</source>
        <translation>它的段落超过 %1 个。</translation>
    </message>
    <message>
        <source>One of its paragraphs has more than %1 characters.</source>
        <translation>它的某个段落超过 %1 个字符。</translation>
    </message>
    <message>
        <source>%s is too large for the editor</source>
        <translation>%s 太大，编辑器无法容纳</translation>
    </message>
    <message>
        <source>%1 contains %2 that Tavelin cannot keep. Saving it will remove it. Save anyway?</source>
        <translation>%1 含有 Tavelin 无法保留的%2。保存会将其删除。仍要保存吗？</translation>
    </message>
    <message>
        <source>%1 contains %2 that Tavelin cannot keep. Saving it will remove them. Save anyway?</source>
        <translation>%1 含有 Tavelin 无法保留的%2。保存会将它们删除。仍要保存吗？</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1和%2</translation>
    </message>
    <message>
        <source>1 picture</source>
        <translation>1 张图片</translation>
    </message>
    <message>
        <source>%1 pictures</source>
        <translation>%1 张图片</translation>
    </message>
    <message>
        <source>1 embedded object</source>
        <translation>1 个嵌入对象</translation>
    </message>
    <message>
        <source>%1 embedded objects</source>
        <translation>%1 个嵌入对象</translation>
    </message>
    <message>
        <source>1 drawing shape</source>
        <translation>1 个绘图形状</translation>
    </message>
    <message>
        <source>%1 drawing shapes</source>
        <translation>%1 个绘图形状</translation>
    </message>
    <message>
        <source>1 table</source>
        <translation>1 个表格</translation>
    </message>
    <message>
        <source>%1 tables</source>
        <translation>%1 个表格</translation>
    </message>
    <message>
        <source>1 header or footer</source>
        <translation>1 个页眉或页脚</translation>
    </message>
    <message>
        <source>%1 headers or footers</source>
        <translation>%1 个页眉或页脚</translation>
    </message>
    <message>
        <source>1 link</source>
        <translation>1 个链接</translation>
    </message>
    <message>
        <source>%1 links</source>
        <translation>%1 个链接</translation>
    </message>
    <message>
        <source>Tavelin closed before these documents were saved:</source>
        <translation>Tavelin 在保存以下文档之前关闭了：</translation>
    </message>
    <message>
        <source>These recovery copies are damaged and are kept in %s:</source>
        <translation>以下恢复副本已损坏，保留在 %s 中：</translation>
    </message>
    <message>
        <source>No recovery copy of your changes can be written: %s</source>
        <translation>无法写入您所做更改的恢复副本：%s</translation>
    </message>
    <message>
        <source>Reloaded: %s was changed by another program.</source>
        <translation>已重新载入：%s 已被其他程序更改。</translation>
    </message>
    <message>
        <source>%s has been changed by another program. Reload it and lose your changes?</source>
        <translation>%s 已被其他程序更改。要重新载入并放弃您的更改吗？</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>丢弃</translation>
    </message>
    <message>
        <source>%s is the document you are editing. Replace it with a word list?</source>
        <translation>%s 是您正在编辑的文档。要用单词表替换它吗？</translation>
    </message>
    <message>
        <source>The last save of %s was interrupted and the file may be damaged. Restore the version from before that save?</source>
        <translation>上次保存 %s 时被中断，文件可能已损坏。要恢复保存之前的版本吗？</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Keep As It Is</source>
        <translation>保持原样</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>以后再说</translation>
    </message>
    <message>
        <source>Cannot restore %s</source>
        <translation>无法恢复 %s</translation>
    </message>
    <message>
        <source>Writing the PDF...</source>
        <translation>正在写入 PDF...</translation>
    </message>
    <message>
        <source>There are no unmarked words.</source>
        <translation>没有未标记的单词。</translation>
    </message>
    <message>
        <source>Other colours</source>
        <translation>其他颜色</translation>
    </message>
    <message>
        <source>Use File &gt; Export as PDF... to print it on another computer.</source>
        <translation>请用“文件 &gt; 导出为 PDF...”，在另一台计算机上打印。</translation>
    </message>
    <message>
        <source>Fi&amp;nd:</source>
        <translation>查找(&amp;N):</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>区分大小写(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>全字匹配(&amp;W)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>第 %1 个，共 %2 个</translation>
    </message>
    <message>
        <source>%1 matches</source>
        <translation>%1 个匹配</translation>
    </message>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>打印预览(&amp;V)...</translation>
    </message>
    <message>
        <source>Show the pages as they will print</source>
        <translation>显示打印出来的页面</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Redo the last undone action</source>
        <translation>重做上次撤销的操作</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全选(&amp;A)</translation>
    </message>
    <message>
        <source>Select the whole document</source>
        <translation>选择整个文档</translation>
    </message>
    <message>
        <source>Fin&amp;d...</source>
        <translation>查找(&amp;D)...</translation>
    </message>
    <message>
        <source>Find a text in the document</source>
        <translation>在文档中查找文字</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>查找下一个(&amp;N)</translation>
    </message>
    <message>
        <source>Find the next match</source>
        <translation>查找下一个匹配</translation>
    </message>
    <message>
        <source>Find Pre&amp;vious</source>
        <translation>查找上一个(&amp;V)</translation>
    </message>
    <message>
        <source>Find the previous match</source>
        <translation>查找上一个匹配</translation>
    </message>
    <message>
        <source>Use C&amp;BT Font</source>
        <translation>使用 CBT 字体(&amp;B)</translation>
    </message>
    <message>
        <source>Tool &amp;Bar</source>
        <translation>工具栏(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>Stay &amp;On Top </source>
        <translation>总在最前(&amp;O) </translation>
    </message>
    <message>
        <source>&amp;Definitions</source>
        <translation>释义(&amp;D)</translation>
    </message>
    <message>
        <source>Export &amp;Words...</source>
        <translation>导出单词(&amp;W)...</translation>
    </message>
    <message>
        <source>New S&amp;heet from Unmarked Words</source>
        <translation>用未标记的单词新建词表(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Mark Word</source>
        <translation>标记单词(&amp;M)</translation>
    </message>
    <message>
        <source>C&amp;lear Marks</source>
        <translation>清除标记(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>粗体(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>斜体(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>下划线(&amp;U)</translation>
    </message>
    <message>
        <source>Align &amp;Left</source>
        <translation>左对齐(&amp;L)</translation>
    </message>
    <message>
        <source>C&amp;enter</source>
        <translation>居中(&amp;E)</translation>
    </message>
    <message>
        <source>Align &amp;Right</source>
        <translation>右对齐(&amp;R)</translation>
    </message>
    <message>
        <source>F&amp;ormat</source>
        <translation>格式(&amp;O)</translation>
    </message>
    <message>
        <source>%s was not found. It is taken off the list of recent sheets.</source>
        <translation>未找到 %s，已将其从最近的词表中移除。</translation>
    </message>
    <message>
        <source>(not found)</source>
        <translation>（未找到）</translation>
    </message>
    <message>
        <source>&amp;Clear Recent</source>
        <translation>清除最近列表(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Recent Sheets</source>
        <translation>最近的词表(&amp;R)</translation>
    </message>
    <message>
        <source>This desktop does not let a window stay on top.</source>
        <translation>此桌面不允许窗口保持在最前。</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>栗色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>橄榄色</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>藏青色</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>蓝绿色</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>银色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>亮绿色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>紫红色</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>水绿色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Usage: tavelin [FILE]

Tavelin, a study tool for vocabulary learners and a rich-text editor.
Opens FILE in its window: an RTF document, a plain-text file, or a word
list (one word per line), which becomes a four-column study sheet.
Double-click a word to mark it: black, silver, blue, black again.

  -h, --help     show this help
      --version  show the version

Qt&apos;s own options, such as -platform NAME, are understood too.
tavelin-sheet makes study sheets without a display.
</source>
        <translation>用法：tavelin [文件]

Tavelin，词汇学习工具，也是富文本编辑器。
在窗口中打开“文件”：RTF 文档、纯文本文件或单词表（每行一个单词），
单词表会变成四栏学习表。
双击单词即可标记：黑色、银色、蓝色，再回到黑色。

  -h, --help     显示本帮助
      --version  显示版本

也接受 Qt 自己的选项，例如 -platform 名称。
tavelin-sheet 无需显示器即可制作学习表。
</translation>
    </message>
    <message>
        <source>no display to show the window on (DISPLAY is not set)</source>
        <translation>没有可显示窗口的显示器（未设置 DISPLAY）</translation>
    </message>
    <message>
        <source>cannot connect to the display &quot;%1&quot;</source>
        <translation>无法连接到显示器“%1”</translation>
    </message>
    <message>
        <source>cannot connect to the Wayland display &quot;%1&quot;</source>
        <translation>无法连接到 Wayland 显示器“%1”</translation>
    </message>
    <message>
        <source>%1 (XDG_RUNTIME_DIR is not set)</source>
        <translation>%1（未设置 XDG_RUNTIME_DIR）</translation>
    </message>
    <message>
        <source>This desktop does not let a window keep its place.</source>
        <translation>此桌面不允许窗口保持原来的位置。</translation>
    </message>
    <message>
        <source>Zoom %1%</source>
        <translation>缩放 %1%</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>放大(&amp;I)</translation>
    </message>
    <message>
        <source>Zoom O&amp;ut</source>
        <translation>缩小(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>实际大小(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Fit Rows to Width</source>
        <translation>整行适应宽度(&amp;F)</translation>
    </message>
    <message>
        <source>Pronunciation</source>
        <translation>发音</translation>
    </message>
    <message>
        <source>Sa&amp;y</source>
        <translation>朗读(&amp;Y)</translation>
    </message>
    <message>
        <source>Say the word</source>
        <translation>朗读单词</translation>
    </message>
    <message>
        <source>Say the word (P in a review)</source>
        <translation>朗读单词(复习时按 P)</translation>
    </message>
    <message>
        <source>Export Flashcards</source>
        <translation>导出抽认卡</translation>
    </message>
    <message>
        <source>Unmarked and known</source>
        <translation>未标记和已认识</translation>
    </message>
    <message>
        <source>Unmarked only</source>
        <translation>仅未标记</translation>
    </message>
    <message>
        <source>All words</source>
        <translation>所有单词</translation>
    </message>
    <message>
        <source>Review Words</source>
        <translation>复习单词</translation>
    </message>
    <message>
        <source>&amp;Show meaning (Space)</source>
        <translation>显示释义(空格)(&amp;S)</translation>
    </message>
    <message>
        <source>Show meaning</source>
        <translation>显示释义</translation>
    </message>
    <message>
        <source>&amp;1 Not yet</source>
        <translation>&amp;1 还不会</translation>
    </message>
    <message>
        <source>Not yet: leave unmarked</source>
        <translation>还不会：保持未标记</translation>
    </message>
    <message>
        <source>&amp;2 Known</source>
        <translation>&amp;2 认识</translation>
    </message>
    <message>
        <source>Known: mark silver</source>
        <translation>认识：标为银色</translation>
    </message>
    <message>
        <source>&amp;3 Well known</source>
        <translation>&amp;3 熟悉</translation>
    </message>
    <message>
        <source>Well known: mark blue</source>
        <translation>熟悉：标为蓝色</translation>
    </message>
    <message>
        <source>&amp;Back (Left)</source>
        <translation>上一个(左)(&amp;B)</translation>
    </message>
    <message>
        <source>Previous word</source>
        <translation>上一个单词</translation>
    </message>
    <message>
        <source>&amp;Next (Right)</source>
        <translation>下一个(右)(&amp;N)</translation>
    </message>
    <message>
        <source>Next word</source>
        <translation>下一个单词</translation>
    </message>
    <message>
        <source>S&amp;top (Esc)</source>
        <translation>停止(Esc)(&amp;T)</translation>
    </message>
    <message>
        <source>End the review</source>
        <translation>结束复习</translation>
    </message>
    <message>
        <source>Words to review</source>
        <translation>要复习的单词</translation>
    </message>
    <message>
        <source>Say each word</source>
        <translation>朗读每个单词</translation>
    </message>
    <message>
        <source>No words to review: every word is past the chosen marks.</source>
        <translation>没有要复习的单词：所有单词都不在所选的标记之内。</translation>
    </message>
    <message>
        <source>This document has no words to review.</source>
        <translation>此文档没有可复习的单词。</translation>
    </message>
    <message>
        <source>Reviewed 1 word: %2 known, %3 well known, %4 not yet.</source>
        <translation>复习了 1 个单词：认识 %2 个，熟悉 %3 个，还不会 %4 个。</translation>
    </message>
    <message>
        <source>Reviewed %1 words: %2 known, %3 well known, %4 not yet.</source>
        <translation>复习了 %1 个单词：认识 %2 个，熟悉 %3 个，还不会 %4 个。</translation>
    </message>
    <message>
        <source>There is no sound device to say the word on.</source>
        <translation>没有可用于朗读单词的声音设备。</translation>
    </message>
    <message>
        <source>The speech library is not installed; install the packages %1 to hear words.</source>
        <translation>语音库尚未安装;请安装软件包 %1 以收听单词。</translation>
    </message>
    <message>
        <source>The sound library is not installed; install the package libpcaudio0 to hear words.</source>
        <translation>声音库尚未安装;请安装软件包 libpcaudio0 以收听单词。</translation>
    </message>
    <message>
        <source>Looking for a voice and a sound device...</source>
        <translation>正在查找语音和声音设备...</translation>
    </message>
    <message>
        <source>Sa&amp;y Word</source>
        <translation>朗读单词(&amp;Y)</translation>
    </message>
    <message>
        <source>Say the word at the caret aloud</source>
        <translation>朗读光标处的单词</translation>
    </message>
    <message>
        <source>Export F&amp;lashcards...</source>
        <translation>导出抽认卡(&amp;L)...</translation>
    </message>
    <message>
        <source>Review &amp;Words</source>
        <translation>复习单词(&amp;W)</translation>
    </message>
    <message>
        <source>Test yourself on the words with their meaning hidden</source>
        <translation>隐藏释义，测试自己对单词的掌握</translation>
    </message>
    <message>
        <source>%s is the document you are editing. Replace it with a PDF?</source>
        <translation>%s 是您正在编辑的文档。要用 PDF 替换它吗？</translation>
    </message>
    <message>
        <source>1 footnote</source>
        <translation>1 个脚注</translation>
    </message>
    <message>
        <source>%1 footnotes</source>
        <translation>%1 个脚注</translation>
    </message>
    <message>
        <source>1 endnote</source>
        <translation>1 个尾注</translation>
    </message>
    <message>
        <source>%1 endnotes</source>
        <translation>%1 个尾注</translation>
    </message>
</context>
<context>
    <name>tavelin-sheet</name>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>请尝试执行“%1 --help”来获取更多信息。</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>The WordNet dictionary is not installed; install the package %1 to see definitions.</source>
        <translation>WordNet 词典尚未安装；请安装软件包 %1 以查看释义。</translation>
    </message>
    <message>
        <source>No entry for &apos;%1&apos;.</source>
        <translation>词典中没有“%1”。</translation>
    </message>
    <message>
        <source>PDF output is not available: %1</source>
        <translation>无法输出 PDF：%1</translation>
    </message>
    <message>
        <source>this tavelin-sheet was built without PDF output</source>
        <translation>此 tavelin-sheet 构建时未包含 PDF 输出功能</translation>
    </message>
    <message>
        <source>  -o SHEET.pdf   write the sheet as a PDF, as File &gt; Export as PDF does: A4
                 or Letter by the locale, the list&apos;s name and the page
                 number at the foot of every page; needs no display. Its
                 columns line up: the face is the fixed-pitch one that
                 Tavelin shows for CBT (F6)
</source>
        <translation>  -o 学习表.pdf  把学习表写成 PDF，与“文件 &gt; 导出为 PDF”相同：按区域
                 设置用 A4 或 Letter 纸张，每页页脚印有单词表的名称和
                 页码；无需显示器。各栏对齐：所用字体是 Tavelin 为
                 CBT（F6）显示的等宽字体
</translation>
    </message>
    <message>
        <source>its last save was interrupted; the version from before that save is restored</source>
        <translation>上次保存被中断；已恢复该次保存之前的版本</translation>
    </message>
    <message>
        <source>option --define needs a word</source>
        <translation>选项 --define 需要一个单词</translation>
    </message>
    <message>
        <source>option --define takes one word</source>
        <translation>选项 --define 只接受一个单词</translation>
    </message>
    <message>
        <source>option -o needs a file name</source>
        <translation>选项 -o 需要一个文件名</translation>
    </message>
    <message>
        <source>option -o given twice</source>
        <translation>选项 -o 给出了两次</translation>
    </message>
    <message>
        <source>option --face needs a face name</source>
        <translation>选项 --face 需要一个字体名</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>未知选项 %1</translation>
    </message>
    <message>
        <source>only one document, please</source>
        <translation>只能给出一个文档</translation>
    </message>
    <message>
        <source>only one word list, please</source>
        <translation>只能给出一个单词表</translation>
    </message>
    <message>
        <source>option -o cannot be used with --text</source>
        <translation>选项 -o 不能与 --text 一起使用</translation>
    </message>
    <message>
        <source>option --face cannot be used with --text</source>
        <translation>选项 --face 不能与 --text 一起使用</translation>
    </message>
    <message>
        <source>no document given</source>
        <translation>未给出文档</translation>
    </message>
    <message>
        <source>option --dropped needs --text</source>
        <translation>选项 --dropped 需要与 --text 一起使用</translation>
    </message>
    <message>
        <source>no word list given</source>
        <translation>未给出单词表</translation>
    </message>
    <message>
        <source>option --face goes with -o</source>
        <translation>选项 --face 需要与 -o 一起使用</translation>
    </message>
    <message>
        <source>the output would replace the input</source>
        <translation>输出文件会覆盖输入文件</translation>
    </message>
    <message>
        <source>only one of --stats and --words, once</source>
        <translation>--stats 和 --words 只能选其一，且只能给出一次</translation>
    </message>
    <message>
        <source>option --unique goes with --words</source>
        <translation>选项 --unique 需要与 --words 一起使用</translation>
    </message>
    <message>
        <source>option --stats needs a file</source>
        <translation>选项 --stats 需要一个文件</translation>
    </message>
    <message>
        <source>option --words needs a mark and a file</source>
        <translation>选项 --words 需要一个标记和一个文件</translation>
    </message>
    <message>
        <source>unknown mark %1 (unmarked, known, well-known, other, all)</source>
        <translation>未知标记 %1（可用：unmarked、known、well-known、other、all）</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>找不到文件</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>文件名无效</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>文件访问被拒绝</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>Not a text document</source>
        <translation>不是文本文档</translation>
    </message>
    <message>
        <source>only one of --ipa and --say, once</source>
        <translation>--ipa 和 --say 只能用其中一个，且只能用一次</translation>
    </message>
    <message>
        <source>option %1 needs a word</source>
        <translation>选项 %1 需要一个单词</translation>
    </message>
    <message>
        <source>option %1 takes one word</source>
        <translation>选项 %1 只接受一个单词</translation>
    </message>
    <message>
        <source>no word to transcribe</source>
        <translation>没有要注音的单词</translation>
    </message>
    <message>
        <source>no word to say</source>
        <translation>没有要朗读的单词</translation>
    </message>
    <message>
        <source>option -o goes with --say</source>
        <translation>选项 -o 要与 --say 一起用</translation>
    </message>
    <message>
        <source>option --say needs -o FILE.wav</source>
        <translation>选项 --say 需要 -o 文件.wav</translation>
    </message>
    <message>
        <source>the voice gave no sound for &apos;%1&apos;</source>
        <translation>语音没有为“%1”发出声音</translation>
    </message>
    <message>
        <source>Usage: tavelin-sheet [-o SHEET.rtf] WORDLIST
       tavelin-sheet -o SHEET --face NAME WORDLIST
       tavelin-sheet --text [--dropped] FILE
       tavelin-sheet --stats FILE
       tavelin-sheet --words MARK [--unique] FILE
       tavelin-sheet --cards MARK FILE
       tavelin-sheet --define WORD
       tavelin-sheet --ipa WORD
       tavelin-sheet --say WORD -o FILE.wav

Turns WORDLIST, a text file with one word per line, into a study sheet:
four words to a row in columns of 20 characters, rows labelled 001, 050,
100, 150, 200, 201, 250 and so on.

Without -o the sheet&apos;s rows go to standard output as UTF-8, one per line.

  -o SHEET.rtf   write the sheet as an RTF document (bold, 12 point, black)
                 instead; an existing SHEET.rtf stays whole until the new
                 one is, and keeps its other names, owner, group, mode,
                 ACLs and attributes; it may not be WORDLIST itself
</source>
        <translation>用法：tavelin-sheet [-o 学习表.rtf] 单词表
      tavelin-sheet -o 学习表 --face 字体名 单词表
      tavelin-sheet --text [--dropped] 文件
      tavelin-sheet --stats 文件
      tavelin-sheet --words 标记 [--unique] 文件
      tavelin-sheet --cards 标记 文件
      tavelin-sheet --define 单词
      tavelin-sheet --ipa 单词
      tavelin-sheet --say 单词 -o 文件.wav

把“单词表”（每行一个单词的文本文件）变成学习表：每行四个单词，
每栏 20 个字符，各行依次标为 001、050、100、150、200、201、250，
依此类推。

不带 -o 时，学习表的各行以 UTF-8 写到标准输出，每行一个。

  -o 学习表.rtf  改为把学习表写成 RTF 文档（粗体、12 磅、黑色）；
                 已有的“学习表.rtf”在新文件写完之前保持完整，并保留
                 它的其他名称、所有者、组、权限、ACL 和扩展属性；
                 它不能就是“单词表”本身
</translation>
    </message>
    <message>
        <source>  --face NAME    with -o: set the sheet in the face NAME instead
  --text FILE    print the text of FILE as Tavelin opens it as a document:
                 RTF by its content, else plain text; UTF-8, one line per
                 paragraph, a line break inside a paragraph as a line end,
                 tabs as tabs. A word list prints as the text it holds.
  --dropped      with --text: print instead what FILE holds that Tavelin
                 does not keep, a kind and a count on each line, tab-
                 separated: pictures, objects, shapes, tables,
                 headers-footers, links (only kinds it holds)
  --stats FILE   print the counts of FILE&apos;s words by mark, a name and a
                 number on each line, tab-separated: unmarked, known,
                 well-known, other, and words (all of them)
  --words MARK FILE
                 print FILE&apos;s words of one MARK (unmarked, known,
                 well-known, other or all) as UTF-8, one per line, in
                 document order
  --unique       with --words: leave out repeated words
  --cards MARK FILE
                 print flashcards of FILE&apos;s words of one MARK for Anki&apos;s
                 text import: header lines, then per word its meaning
                 from WordNet as HTML, its pronunciation and the tags
                 tavelin and the mark, tab-separated; repeats left out
                 FILE is any document Tavelin opens: RTF, else plain text.
                 Black words are unmarked, silver known, blue well known;
                 a sheet&apos;s row numbers are not words.
  --define WORD  print WORD&apos;s senses from WordNet: its base form, then for
                 each part of speech the numbered senses with examples and
                 synonyms (needs Debian&apos;s wordnet-base package)
  --ipa WORD     print WORD&apos;s pronunciation in the IPA of American English
  --say WORD -o FILE.wav
                 write WORD spoken as a WAV file (16-bit PCM, one channel);
                 both need Debian&apos;s libespeak-ng1 and espeak-ng-data
  -h, --help     show this help
      --version  show the version

Exit status: 0 on success, 1 when a file cannot be read or written or is
no text document (binary), 2 for wrong usage.
</source>
        <translation>  --face 字体名  与 -o 一起用：改用“字体名”这一字体排版学习表
  --text 文件    按 Tavelin 把“文件”作为文档打开的方式打印其文本：RTF
                 按内容识别，否则视为纯文本；以 UTF-8 输出，每个段落
                 一行，段落内的换行作为行尾，制表符原样输出。单词表
                 打印为其中的文本。
  --dropped      与 --text 一起用：改为打印“文件”中 Tavelin 不保留的
                 内容，每行一个种类和一个数目，以制表符分隔：
                 pictures、objects、shapes、tables、headers-footers、
                 links（只列出其中有的种类）
  --stats 文件   按标记打印“文件”中单词的数目，每行一个名称和一个数字，
                 以制表符分隔：unmarked、known、well-known、other，
                 以及 words（全部单词）
  --words 标记 文件
                 以 UTF-8 按文档顺序打印“文件”中带某一“标记”的单词
                 （unmarked、known、well-known、other 或 all），每行
                 一个
  --unique       与 --words 一起用：略去重复的单词
  --cards 标记 文件
                 为 Anki 的文本导入打印“文件”中带某一“标记”的单词的
                 抽认卡：先是几行文件头，然后每个单词一行：它在 WordNet
                 中的释义（HTML）、它的发音，以及标签 tavelin 和标记，
                 以制表符分隔；重复的单词略去
                 “文件”可以是 Tavelin 能打开的任何文档：RTF，否则为
                 纯文本。黑色单词为未标记，银色为认识，蓝色为熟悉；
                 学习表的行号不算单词。
  --define 单词  打印 WordNet 中“单词”的释义：先是它的原形，然后按
                 词性列出带编号的义项、例句和同义词（需要 Debian 的
                 wordnet-base 软件包）
  --ipa 单词     以美式英语的国际音标打印“单词”的发音
  --say 单词 -o 文件.wav
                 把“单词”的读音写成 WAV 文件（16 位 PCM，单声道）；
                 这两项都需要 Debian 的 libespeak-ng1 和 espeak-ng-data
  -h, --help     显示本帮助
      --version  显示版本

退出状态：成功时为 0；文件无法读取或写入，或不是文本文档（二进制）
时为 1；用法错误时为 2。
</translation>
    </message>
    <message>
        <source>only one of --cards, --stats and --words, once</source>
        <translation>--cards、--stats 和 --words 只能用其中一个，且只能用一次</translation>
    </message>
    <message>
        <source>option --cards needs a mark and a file</source>
        <translation>选项 --cards 需要一个标记和一个文件</translation>
    </message>
</context>
</TS>
