<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>Não é possível analisar o ficheiro de configuração &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>O ficheiro de configuração &quot;%1&quot; está danificado</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>A entrada &quot;%1&quot; está vazia.
Verifique a estrutura de &quot;%2&quot;.
Será usado o valor predefinido.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>Não é possível criar &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>Guardar PDF como:</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Quando o PDF for criado:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Procurar...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;pções...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Creating PDF...</source>
        <translation>A criar PDF...</translation>
    </message>
    <message>
        <source>Creating PDF</source>
        <translation>A criar PDF</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>A cancelar...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>Abrir no Quiverleaf Professional</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Abrir no leitor de PDF predefinido</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir a pasta que o contém</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>Não fazer nada</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>A processar</translation>
    </message>
    <message>
        <source>Preparing files</source>
        <translation>A preparar ficheiros</translation>
    </message>
    <message>
        <source>Creating job</source>
        <translation>A criar trabalho</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>A imprimir</translation>
    </message>
    <message>
        <source>Producing PostScript file</source>
        <translation>A produzir ficheiro PostScript</translation>
    </message>
    <message>
        <source>Merging hyperlinks, bookmarks, comments</source>
        <translation>A juntar hiperligações, marcadores e comentários</translation>
    </message>
    <message>
        <source>Generating PDF file</source>
        <translation>A gerar ficheiro PDF</translation>
    </message>
    <message>
        <source>Loading document</source>
        <translation>A carregar documento</translation>
    </message>
    <message>
        <source>Resizing pages</source>
        <translation>A redimensionar páginas</translation>
    </message>
    <message>
        <source>Adding document information</source>
        <translation>A adicionar informações do documento</translation>
    </message>
    <message>
        <source>Applying view options</source>
        <translation>A aplicar opções de visualização</translation>
    </message>
    <message>
        <source>Encrypting</source>
        <translation>A encriptar</translation>
    </message>
    <message>
        <source>Adding image</source>
        <translation>A adicionar imagem</translation>
    </message>
    <message>
        <source>Drawing image</source>
        <translation>A desenhar imagem</translation>
    </message>
    <message>
        <source>Saving result PDF</source>
        <translation>A guardar PDF resultante</translation>
    </message>
    <message>
        <source>All Supported Files (%1)</source>
        <translation>Todos os ficheiros suportados (%1)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos os ficheiros (*.*)</translation>
    </message>
    <message>
        <source>This operation requires GhostScript.
Please, install from the link below and try again:</source>
        <translation>Esta operação requer o GhostScript.
Instale-o a partir da ligação abaixo e tente novamente:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Details:</source>
        <translation>Detalhes:</translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation>Co&amp;piar</translation>
    </message>
    <message numerus="yes">
        <source>%n earlier failure(s) are in the log only.</source>
        <translation>
            <numerusform>%n falha anterior só consta do registo.</numerusform>
            <numerusform>%n falhas anteriores só constam do registo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Pergunta</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>Y&amp;es</source>
        <translation>&amp;Sim</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Não</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desativado</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Média</translation>
    </message>
    <message>
        <source>Subsample</source>
        <translation>Subamostragem</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>Bicúbico</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Downsample:</source>
        <translation>Reduzir resolução:</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Resolução:</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Compressão:</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Mínima</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baixa</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Média</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Máxima</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>Qualidade:</translation>
    </message>
    <message>
        <source>Color Images</source>
        <translation>Imagens a cores</translation>
    </message>
    <message>
        <source>Grayscale Images</source>
        <translation>Imagens em tons de cinzento</translation>
    </message>
    <message>
        <source>Monochrome Images</source>
        <translation>Imagens monocromáticas</translation>
    </message>
    <message>
        <source>Compress &amp;Text</source>
        <translation>Comprimir &amp;texto</translation>
    </message>
    <message>
        <source>&amp;Embed All Fonts</source>
        <translation>&amp;Incorporar todos os tipos de letra</translation>
    </message>
    <message>
        <source>Subset Fonts When &amp;Percentage of Characters Used Is Less Than:</source>
        <translation>Incorporar subconjuntos de tipos de letra quando a &amp;percentagem de carateres usados for inferior a:</translation>
    </message>
    <message>
        <source>Convert CM&amp;YK Images to RGB</source>
        <translation>Converter imagens CM&amp;YK em RGB</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Assunto:</translation>
    </message>
    <message>
        <source>Keywords:</source>
        <translation>Palavras-chave:</translation>
    </message>
    <message>
        <source>Retain &amp;Hyperlinks from Source Document</source>
        <translation>Manter as &amp;hiperligações do documento de origem</translation>
    </message>
    <message>
        <source>Retain &amp;Bookmarks from Source Document</source>
        <translation>Manter os &amp;marcadores do documento de origem</translation>
    </message>
    <message>
        <source>Retain Co&amp;mments from Source Document</source>
        <translation>Manter os co&amp;mentários do documento de origem</translation>
    </message>
    <message>
        <source>Current Sheet or &amp;First Sheet</source>
        <translation>Folha atual ou &amp;primeira folha</translation>
    </message>
    <message>
        <source>Entire &amp;Workbook</source>
        <translation>&amp;Livro inteiro</translation>
    </message>
    <message>
        <source>When Source Document Is MS Excel Spreadsheet, Create PDF From:</source>
        <translation>Se o documento de origem for uma folha de cálculo do MS Excel, criar o PDF a partir de:</translation>
    </message>
    <message>
        <source>PDF Creation Options</source>
        <translation>Opções de criação de PDF</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Segurança</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
    <message>
        <source>Fonts &amp;&amp; Colors</source>
        <translation>Tipos de letra &amp;&amp; cores</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vista</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>&amp;Restore Standard</source>
        <translation>&amp;Repor predefinições</translation>
    </message>
    <message>
        <source>&amp;Load from File...</source>
        <translation>&amp;Carregar de ficheiro...</translation>
    </message>
    <message>
        <source>&amp;Save to File...</source>
        <translation>&amp;Guardar em ficheiro...</translation>
    </message>
    <message>
        <source>Save as &amp;Default</source>
        <translation>Guardar como &amp;predefinição</translation>
    </message>
    <message>
        <source>&amp;Use Default Location and File Name</source>
        <translation>&amp;Usar a localização e o nome de ficheiro predefinidos</translation>
    </message>
    <message>
        <source>Use Location of the Last Created PDF and Default File &amp;Name</source>
        <translation>Usar a localização do último PDF criado e o &amp;nome de ficheiro predefinido</translation>
    </message>
    <message>
        <source>Use Loca&amp;tion and File Name of the Last Created PDF</source>
        <translation>Usar a locali&amp;zação e o nome de ficheiro do último PDF criado</translation>
    </message>
    <message>
        <source>Default Location:</source>
        <translation>Localização predefinida:</translation>
    </message>
    <message>
        <source>Show &amp;PDF Creation Progress</source>
        <translation>Mostrar o progresso da criação de &amp;PDF</translation>
    </message>
    <message>
        <source>Open in %1</source>
        <translation>Abrir em %1</translation>
    </message>
    <message>
        <source>Confirm Output PDF Location and &amp;File Name</source>
        <translation>Confirmar a localização e o nome de &amp;ficheiro do PDF de saída</translation>
    </message>
    <message>
        <source>Initial Output PDF Location and File Name</source>
        <translation>Localização e nome de ficheiro iniciais do PDF de saída</translation>
    </message>
    <message>
        <source>Repl&amp;ace</source>
        <translation>Substitu&amp;ir</translation>
    </message>
    <message>
        <source>As&amp;k for Action</source>
        <translation>Pe&amp;rguntar o que fazer</translation>
    </message>
    <message>
        <source>Auto&amp;matically Alter the Output PDF File Name</source>
        <translation>Alterar auto&amp;maticamente o nome de ficheiro do PDF de saída</translation>
    </message>
    <message>
        <source>If a File With the Same Location and File Name Already Exists Then:</source>
        <translation>Se já existir um ficheiro com a mesma localização e nome:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Proprietário:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Utilizador:</translation>
    </message>
    <message>
        <source>The owner password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Não foi possível ler a palavra-passe do proprietário do arquivo de credenciais. Os PDF a encriptar não serão criados até que seja introduzida novamente.</translation>
    </message>
    <message>
        <source>The owner password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Não foi possível guardar a palavra-passe do proprietário no arquivo de credenciais. É usada até o programa terminar.</translation>
    </message>
    <message>
        <source>The user password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Não foi possível ler a palavra-passe do utilizador do arquivo de credenciais. Os PDF a encriptar não serão criados até que seja introduzida novamente.</translation>
    </message>
    <message>
        <source>The user password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Não foi possível guardar a palavra-passe do utilizador no arquivo de credenciais. É usada até o programa terminar.</translation>
    </message>
    <message>
        <source>Allow &amp;Printing</source>
        <translation>Permitir &amp;imprimir</translation>
    </message>
    <message>
        <source>Allow Cop&amp;ying Content</source>
        <translation>Permitir co&amp;piar o conteúdo</translation>
    </message>
    <message>
        <source>Allow &amp;Modifying Document</source>
        <translation>Permitir &amp;modificar o documento</translation>
    </message>
    <message>
        <source>Allow &amp;Adding Comments</source>
        <translation>Permitir &amp;adicionar comentários</translation>
    </message>
    <message>
        <source>Lo&amp;w-resolution Printing Only</source>
        <translation>Apenas impressão de &amp;baixa resolução</translation>
    </message>
    <message>
        <source>Allow Copying Content for Access&amp;ibility</source>
        <translation>Permitir copiar o conteúdo para a&amp;cessibilidade</translation>
    </message>
    <message>
        <source>Allow &amp;Filling in Forms</source>
        <translation>Permitir preencher &amp;formulários</translation>
    </message>
    <message>
        <source>Allow Assem&amp;bling Document</source>
        <translation>Permitir monta&amp;gem do documento</translation>
    </message>
    <message>
        <source>S&amp;ecure PDF</source>
        <translation>PDF &amp;seguro</translation>
    </message>
    <message>
        <source>Passwords</source>
        <translation>Palavras-passe</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permissões</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not be longer than %2 bytes</source>
        <translation>&quot;Segurança&quot;: a palavra-passe &quot;%1&quot; não pode ter mais de %2 bytes</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not contain control characters</source>
        <translation>&quot;Segurança&quot;: a palavra-passe &quot;%1&quot; não pode conter carateres de controlo</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;Owner&quot; password must not be empty</source>
        <translation>&quot;Segurança&quot;: a palavra-passe &quot;Proprietário&quot; não pode estar vazia</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;User&quot; and &quot;Owner&quot; passwords must be different</source>
        <translation>&quot;Segurança&quot;: as palavras-passe &quot;Utilizador&quot; e &quot;Proprietário&quot; têm de ser diferentes</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Proprietário</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utilizador</translation>
    </message>
    <message>
        <source>Start With</source>
        <translation>Ao abrir</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Fit Window</source>
        <translation>Ajustar à janela</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Ajustar à largura</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>Página:</translation>
    </message>
    <message>
        <source>Zoom Mode:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Hide &amp;Toolbar</source>
        <translation>Ocultar barra de &amp;ferramentas</translation>
    </message>
    <message>
        <source>Hide Window User &amp;Interface</source>
        <translation>Ocultar a &amp;interface da janela</translation>
    </message>
    <message>
        <source>Center &amp;Window</source>
        <translation>Centrar &amp;janela</translation>
    </message>
    <message>
        <source>Hide &amp;Menubar</source>
        <translation>Ocultar barra de &amp;menus</translation>
    </message>
    <message>
        <source>Resize Window to &amp;First Page Size</source>
        <translation>Ajustar a janela ao tamanho da &amp;primeira página</translation>
    </message>
    <message>
        <source>S&amp;how Document Title</source>
        <translation>Mostrar o &amp;título do documento</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Vista normal</translation>
    </message>
    <message>
        <source>Outline Panel</source>
        <translation>Painel de marcadores</translation>
    </message>
    <message>
        <source>Thumbnail Panel</source>
        <translation>Painel de miniaturas</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Ecrã inteiro</translation>
    </message>
    <message>
        <source>Page Mode after Full Screen:</source>
        <translation>Modo de página após ecrã inteiro:</translation>
    </message>
    <message>
        <source>Single Page</source>
        <translation>Página única</translation>
    </message>
    <message>
        <source>One Column</source>
        <translation>Uma coluna</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Left</source>
        <translation>Duas colunas, primeira página à esquerda</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Right</source>
        <translation>Duas colunas, primeira página à direita</translation>
    </message>
    <message>
        <source>Page Mode:</source>
        <translation>Modo de página:</translation>
    </message>
    <message>
        <source>Page Layout:</source>
        <translation>Esquema de página:</translation>
    </message>
    <message>
        <source>Ghostscript, which converts print jobs, cannot be found</source>
        <translation>Não foi possível encontrar o Ghostscript, que converte os trabalhos de impressão</translation>
    </message>
    <message>
        <source>Ghostscript could not convert the job's data and stopped with an error</source>
        <translation>O Ghostscript não conseguiu converter os dados do trabalho e parou com um erro</translation>
    </message>
    <message>
        <source>Ghostscript was ended by a signal</source>
        <translation>O Ghostscript foi terminado por um sinal</translation>
    </message>
    <message>
        <source>Ghostscript could not be started</source>
        <translation>Não foi possível iniciar o Ghostscript</translation>
    </message>
    <message>
        <source>A file of the job could not be opened</source>
        <translation>Não foi possível abrir um ficheiro do trabalho</translation>
    </message>
    <message>
        <source>The PDF file could not be created</source>
        <translation>Não foi possível criar o ficheiro PDF</translation>
    </message>
    <message>
        <source>The PDF file could not be saved</source>
        <translation>Não foi possível guardar o ficheiro PDF</translation>
    </message>
    <message>
        <source>Reading or writing a file of the job failed</source>
        <translation>Falha ao ler ou escrever um ficheiro do trabalho</translation>
    </message>
    <message>
        <source>There was not enough memory</source>
        <translation>Não havia memória suficiente</translation>
    </message>
    <message>
        <source>The PDF could not be encrypted</source>
        <translation>Não foi possível encriptar o PDF</translation>
    </message>
    <message>
        <source>The creation options ask for something this installation cannot do</source>
        <translation>As opções de criação pedem algo que esta instalação não consegue fazer</translation>
    </message>
    <message>
        <source>Access to a file of the job was denied</source>
        <translation>Foi negado o acesso a um ficheiro do trabalho</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (job %2)</source>
        <translation>&quot;%1&quot; (trabalho %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (spool file %2)</source>
        <translation>&quot;%1&quot; (ficheiro de spool %2)</translation>
    </message>
    <message>
        <source>The reason is unknown.</source>
        <translation>O motivo é desconhecido.</translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <translation>%1 (%2).</translation>
    </message>
    <message>
        <source>The print job %1 could not be converted.</source>
        <translation>Não foi possível converter o trabalho de impressão %1.</translation>
    </message>
    <message>
        <source>The print job %1:</source>
        <translation>O trabalho de impressão %1:</translation>
    </message>
    <message>
        <source>Open in default PDF reader</source>
        <translation>Abrir no leitor de PDF predefinido</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Abrir a pasta que o contém</translation>
    </message>
    <message>
        <source>The damaged file is kept as &quot;%1&quot;.</source>
        <translation>O ficheiro danificado foi guardado como &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>One of the application components is missing or corrupted (%1).
Please reinstall the application and try again.</source>
        <translation>Um componente da aplicação está em falta ou danificado (%1).
Reinstale a aplicação e tente novamente.</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Polegadas</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Pontos</translation>
    </message>
    <message>
        <source>End of Document</source>
        <translation>Fim do documento</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::MainDialog</name>
    <message>
        <source>Quiverleaf Professional Relaydock</source>
        <translation>Quiverleaf Professional Relaydock</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::MainController</name>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
    <message>
        <source>Relaydock</source>
        <translation>Relaydock</translation>
    </message>
    <message>
        <source>Printing completed</source>
        <translation>Impressão concluída</translation>
    </message>
    <message>
        <source>Check your new created pdf documents</source>
        <translation>Verifique os seus documentos PDF recém-criados</translation>
    </message>
    <message>
        <source>The process failed to start</source>
        <translation>Não foi possível iniciar o processo</translation>
    </message>
    <message>
        <source>The process crashed some time after starting successfully</source>
        <translation>O processo falhou algum tempo depois de ter sido iniciado com êxito</translation>
    </message>
    <message>
        <source>The last waitFor...() function timed out</source>
        <translation>A última função waitFor...() excedeu o tempo limite</translation>
    </message>
    <message>
        <source>An error occurred when attempting to read from the process</source>
        <translation>Ocorreu um erro ao ler do processo</translation>
    </message>
    <message>
        <source>An error occurred when attempting to write to the process</source>
        <translation>Ocorreu um erro ao escrever no processo</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>Ocorreu um erro desconhecido</translation>
    </message>
    <message>
        <source>Are you sure you want to terminate Relaydock?
(Notice, this will disable PDF creation until you restart the session)</source>
        <translation>Tem a certeza de que pretende terminar o Relaydock?
(Aviso: a criação de PDF fica desativada até reiniciar a sessão)</translation>
    </message>
    <message>
        <source>Currently there are conversions that are still in progress. 
Do you want application to wait until conversions get done?
(Notice, If you click &quot;Yes&quot; application will quit after all in-progress conversions get done,
otherwise application will quit immediatelly withouth waithing for conversions to complete</source>
        <translation>Ainda há conversões em curso.
Pretende que a aplicação aguarde até que terminem?
(Aviso: se clicar em &quot;Sim&quot;, a aplicação termina depois de concluídas todas as conversões em curso;
caso contrário, termina imediatamente sem aguardar pela conclusão das conversões)</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::RelaydockApplication</name>
    <message>
        <source>Unknown error has been detected</source>
        <translation>Foi detetado um erro desconhecido</translation>
    </message>
</context>
</TS>
