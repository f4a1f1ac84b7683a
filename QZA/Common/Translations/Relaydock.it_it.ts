<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>Impossibile analizzare il file di configurazione &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>Il file di configurazione &quot;%1&quot; è danneggiato</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>La voce &quot;%1&quot; è vuota.
Controllare la struttura di &quot;%2&quot;.
Verrà usato il valore predefinito.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>Impossibile creare &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>Salva PDF come:</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Dopo la creazione del PDF:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>S&amp;foglia...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;pzioni...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>Creating PDF...</source>
        <translation>Creazione del PDF...</translation>
    </message>
    <message>
        <source>Creating PDF</source>
        <translation>Creazione del PDF</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annullamento...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>Apri in Quiverleaf Professional</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Apri nel lettore PDF predefinito</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Apri la cartella che lo contiene</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>Non fare nulla</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>Elaborazione in corso</translation>
    </message>
    <message>
        <source>Preparing files</source>
        <translation>Preparazione dei file</translation>
    </message>
    <message>
        <source>Creating job</source>
        <translation>Creazione del lavoro</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Producing PostScript file</source>
        <translation>Produzione del file PostScript</translation>
    </message>
    <message>
        <source>Merging hyperlinks, bookmarks, comments</source>
        <translation>Unione di collegamenti ipertestuali, segnalibri e commenti</translation>
    </message>
    <message>
        <source>Generating PDF file</source>
        <translation>Generazione del file PDF</translation>
    </message>
    <message>
        <source>Loading document</source>
        <translation>Caricamento del documento</translation>
    </message>
    <message>
        <source>Resizing pages</source>
        <translation>Ridimensionamento delle pagine</translation>
    </message>
    <message>
        <source>Adding document information</source>
        <translation>Aggiunta delle informazioni sul documento</translation>
    </message>
    <message>
        <source>Applying view options</source>
        <translation>Applicazione delle opzioni di visualizzazione</translation>
    </message>
    <message>
        <source>Encrypting</source>
        <translation>Cifratura</translation>
    </message>
    <message>
        <source>Adding image</source>
        <translation>Aggiunta dell'immagine</translation>
    </message>
    <message>
        <source>Drawing image</source>
        <translation>Disegno dell'immagine</translation>
    </message>
    <message>
        <source>Saving result PDF</source>
        <translation>Salvataggio del PDF risultante</translation>
    </message>
    <message>
        <source>All Supported Files (%1)</source>
        <translation>Tutti i file supportati (%1)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tutti i file (*.*)</translation>
    </message>
    <message>
        <source>This operation requires GhostScript.
Please, install from the link below and try again:</source>
        <translation>Questa operazione richiede GhostScript.
Installarlo dal collegamento seguente e riprovare:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Details:</source>
        <translation>Dettagli:</translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation>Co&amp;pia</translation>
    </message>
    <message numerus="yes">
        <source>%n earlier failure(s) are in the log only.</source>
        <translation>
            <numerusform>%n errore precedente è solo nel registro.</numerusform>
            <numerusform>%n errori precedenti sono solo nel registro.</numerusform>
        </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Domanda</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Y&amp;es</source>
        <translation>&amp;Sì</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Disattivato</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Subsample</source>
        <translation>Sottocampionamento</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>Bicubico</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatico</translation>
    </message>
    <message>
        <source>Downsample:</source>
        <translation>Ricampionamento:</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Risoluzione:</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Compressione:</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minima</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Bassa</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Massima</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>Qualità:</translation>
    </message>
    <message>
        <source>Color Images</source>
        <translation>Immagini a colori</translation>
    </message>
    <message>
        <source>Grayscale Images</source>
        <translation>Immagini in scala di grigi</translation>
    </message>
    <message>
        <source>Monochrome Images</source>
        <translation>Immagini monocromatiche</translation>
    </message>
    <message>
        <source>Compress &amp;Text</source>
        <translation>Comprimi &amp;testo</translation>
    </message>
    <message>
        <source>&amp;Embed All Fonts</source>
        <translation>&amp;Incorpora tutti i font</translation>
    </message>
    <message>
        <source>Subset Fonts When &amp;Percentage of Characters Used Is Less Than:</source>
        <translation>Incorpora sottoinsiemi dei font se la &amp;percentuale di caratteri usati è inferiore a:</translation>
    </message>
    <message>
        <source>Convert CM&amp;YK Images to RGB</source>
        <translation>Converti immagini CM&amp;YK in RGB</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titolo:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autore:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Oggetto:</translation>
    </message>
    <message>
        <source>Keywords:</source>
        <translation>Parole chiave:</translation>
    </message>
    <message>
        <source>Retain &amp;Hyperlinks from Source Document</source>
        <translation>Mantieni i collegamenti &amp;ipertestuali del documento di origine</translation>
    </message>
    <message>
        <source>Retain &amp;Bookmarks from Source Document</source>
        <translation>Mantieni i &amp;segnalibri del documento di origine</translation>
    </message>
    <message>
        <source>Retain Co&amp;mments from Source Document</source>
        <translation>Mantieni i co&amp;mmenti del documento di origine</translation>
    </message>
    <message>
        <source>Current Sheet or &amp;First Sheet</source>
        <translation>Foglio corrente o &amp;primo foglio</translation>
    </message>
    <message>
        <source>Entire &amp;Workbook</source>
        <translation>Intera cartella di &amp;lavoro</translation>
    </message>
    <message>
        <source>When Source Document Is MS Excel Spreadsheet, Create PDF From:</source>
        <translation>Se il documento di origine è un foglio di calcolo MS Excel, crea il PDF da:</translation>
    </message>
    <message>
        <source>PDF Creation Options</source>
        <translation>Opzioni di creazione PDF</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicurezza</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>Fonts &amp;&amp; Colors</source>
        <translation>Font &amp;&amp; colori</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Visualizzazione</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>&amp;Restore Standard</source>
        <translation>&amp;Ripristina predefiniti</translation>
    </message>
    <message>
        <source>&amp;Load from File...</source>
        <translation>&amp;Carica da file...</translation>
    </message>
    <message>
        <source>&amp;Save to File...</source>
        <translation>&amp;Salva su file...</translation>
    </message>
    <message>
        <source>Save as &amp;Default</source>
        <translation>Salva come &amp;predefinito</translation>
    </message>
    <message>
        <source>&amp;Use Default Location and File Name</source>
        <translation>&amp;Usa percorso e nome file predefiniti</translation>
    </message>
    <message>
        <source>Use Location of the Last Created PDF and Default File &amp;Name</source>
        <translation>Usa il percorso dell'ultimo PDF creato e il &amp;nome file predefinito</translation>
    </message>
    <message>
        <source>Use Loca&amp;tion and File Name of the Last Created PDF</source>
        <translation>Usa percorso e nome &amp;file dell'ultimo PDF creato</translation>
    </message>
    <message>
        <source>Default Location:</source>
        <translation>Percorso predefinito:</translation>
    </message>
    <message>
        <source>Show &amp;PDF Creation Progress</source>
        <translation>Mostra l'avanzamento della creazione &amp;PDF</translation>
    </message>
    <message>
        <source>Open in %1</source>
        <translation>Apri in %1</translation>
    </message>
    <message>
        <source>Confirm Output PDF Location and &amp;File Name</source>
        <translation>Conferma percorso e nome &amp;file del PDF di output</translation>
    </message>
    <message>
        <source>Initial Output PDF Location and File Name</source>
        <translation>Percorso e nome file iniziali del PDF di output</translation>
    </message>
    <message>
        <source>Repl&amp;ace</source>
        <translation>S&amp;ostituisci</translation>
    </message>
    <message>
        <source>As&amp;k for Action</source>
        <translation>Chie&amp;di cosa fare</translation>
    </message>
    <message>
        <source>Auto&amp;matically Alter the Output PDF File Name</source>
        <translation>Modifica auto&amp;maticamente il nome file del PDF di output</translation>
    </message>
    <message>
        <source>If a File With the Same Location and File Name Already Exists Then:</source>
        <translation>Se esiste già un file con lo stesso percorso e nome:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Proprietario:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Utente:</translation>
    </message>
    <message>
        <source>The owner password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Impossibile leggere la password del proprietario dall'archivio delle credenziali. I PDF da cifrare non verranno creati finché non la si immette di nuovo.</translation>
    </message>
    <message>
        <source>The owner password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Impossibile conservare la password del proprietario nell'archivio delle credenziali. Verrà usata fino alla chiusura del programma.</translation>
    </message>
    <message>
        <source>The user password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>Impossibile leggere la password dell'utente dall'archivio delle credenziali. I PDF da cifrare non verranno creati finché non la si immette di nuovo.</translation>
    </message>
    <message>
        <source>The user password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>Impossibile conservare la password dell'utente nell'archivio delle credenziali. Verrà usata fino alla chiusura del programma.</translation>
    </message>
    <message>
        <source>Allow &amp;Printing</source>
        <translation>Consenti &amp;stampa</translation>
    </message>
    <message>
        <source>Allow Cop&amp;ying Content</source>
        <translation>Consenti co&amp;pia del contenuto</translation>
    </message>
    <message>
        <source>Allow &amp;Modifying Document</source>
        <translation>Consenti &amp;modifica del documento</translation>
    </message>
    <message>
        <source>Allow &amp;Adding Comments</source>
        <translation>Consenti &amp;aggiunta di commenti</translation>
    </message>
    <message>
        <source>Lo&amp;w-resolution Printing Only</source>
        <translation>Solo stampa a &amp;bassa risoluzione</translation>
    </message>
    <message>
        <source>Allow Copying Content for Access&amp;ibility</source>
        <translation>Consenti copia del contenuto per l'a&amp;ccessibilità</translation>
    </message>
    <message>
        <source>Allow &amp;Filling in Forms</source>
        <translation>Consenti compilazione dei &amp;moduli</translation>
    </message>
    <message>
        <source>Allow Assem&amp;bling Document</source>
        <translation>Consenti a&amp;ssemblaggio del documento</translation>
    </message>
    <message>
        <source>S&amp;ecure PDF</source>
        <translation>PDF &amp;protetto</translation>
    </message>
    <message>
        <source>Passwords</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Autorizzazioni</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not be longer than %2 bytes</source>
        <translation>&quot;Sicurezza&quot;: la password &quot;%1&quot; non può superare %2 byte</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not contain control characters</source>
        <translation>&quot;Sicurezza&quot;: la password &quot;%1&quot; non può contenere caratteri di controllo</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;Owner&quot; password must not be empty</source>
        <translation>&quot;Sicurezza&quot;: la password &quot;Proprietario&quot; non può essere vuota</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;User&quot; and &quot;Owner&quot; passwords must be different</source>
        <translation>&quot;Sicurezza&quot;: le password &quot;Utente&quot; e &quot;Proprietario&quot; devono essere diverse</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Proprietario</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Utente</translation>
    </message>
    <message>
        <source>Start With</source>
        <translation>All'apertura</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>Fit Window</source>
        <translation>Adatta alla finestra</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Adatta alla larghezza</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>Pagina:</translation>
    </message>
    <message>
        <source>Zoom Mode:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Hide &amp;Toolbar</source>
        <translation>Nascondi barra degli &amp;strumenti</translation>
    </message>
    <message>
        <source>Hide Window User &amp;Interface</source>
        <translation>Nascondi l'&amp;interfaccia della finestra</translation>
    </message>
    <message>
        <source>Center &amp;Window</source>
        <translation>Centra &amp;finestra</translation>
    </message>
    <message>
        <source>Hide &amp;Menubar</source>
        <translation>Nascondi barra dei &amp;menu</translation>
    </message>
    <message>
        <source>Resize Window to &amp;First Page Size</source>
        <translation>Adatta la finestra alle dimensioni della &amp;prima pagina</translation>
    </message>
    <message>
        <source>S&amp;how Document Title</source>
        <translation>Mostra il &amp;titolo del documento</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Visualizzazione normale</translation>
    </message>
    <message>
        <source>Outline Panel</source>
        <translation>Pannello dei segnalibri</translation>
    </message>
    <message>
        <source>Thumbnail Panel</source>
        <translation>Pannello delle miniature</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Schermo intero</translation>
    </message>
    <message>
        <source>Page Mode after Full Screen:</source>
        <translation>Modalità pagina dopo schermo intero:</translation>
    </message>
    <message>
        <source>Single Page</source>
        <translation>Pagina singola</translation>
    </message>
    <message>
        <source>One Column</source>
        <translation>Una colonna</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Left</source>
        <translation>Due colonne, prima pagina a sinistra</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Right</source>
        <translation>Due colonne, prima pagina a destra</translation>
    </message>
    <message>
        <source>Page Mode:</source>
        <translation>Modalità pagina:</translation>
    </message>
    <message>
        <source>Page Layout:</source>
        <translation>Layout di pagina:</translation>
    </message>
    <message>
        <source>Ghostscript, which converts print jobs, cannot be found</source>
        <translation>Impossibile trovare Ghostscript, che converte i lavori di stampa</translation>
    </message>
    <message>
        <source>Ghostscript could not convert the job's data and stopped with an error</source>
        <translation>Ghostscript non è riuscito a convertire i dati del lavoro e si è fermato con un errore</translation>
    </message>
    <message>
        <source>Ghostscript was ended by a signal</source>
        <translation>Ghostscript è stato terminato da un segnale</translation>
    </message>
    <message>
        <source>Ghostscript could not be started</source>
        <translation>Impossibile avviare Ghostscript</translation>
    </message>
    <message>
        <source>A file of the job could not be opened</source>
        <translation>Impossibile aprire un file del lavoro</translation>
    </message>
    <message>
        <source>The PDF file could not be created</source>
        <translation>Impossibile creare il file PDF</translation>
    </message>
    <message>
        <source>The PDF file could not be saved</source>
        <translation>Impossibile salvare il file PDF</translation>
    </message>
    <message>
        <source>Reading or writing a file of the job failed</source>
        <translation>Lettura o scrittura di un file del lavoro non riuscita</translation>
    </message>
    <message>
        <source>There was not enough memory</source>
        <translation>Memoria insufficiente</translation>
    </message>
    <message>
        <source>The PDF could not be encrypted</source>
        <translation>Impossibile cifrare il PDF</translation>
    </message>
    <message>
        <source>The creation options ask for something this installation cannot do</source>
        <translation>Le opzioni di creazione richiedono qualcosa che questa installazione non può fare</translation>
    </message>
    <message>
        <source>Access to a file of the job was denied</source>
        <translation>Accesso negato a un file del lavoro</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (job %2)</source>
        <translation>&quot;%1&quot; (lavoro %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (spool file %2)</source>
        <translation>&quot;%1&quot; (file di spool %2)</translation>
    </message>
    <message>
        <source>The reason is unknown.</source>
        <translation>Il motivo è sconosciuto.</translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <translation>%1 (%2).</translation>
    </message>
    <message>
        <source>The print job %1 could not be converted.</source>
        <translation>Impossibile convertire il lavoro di stampa %1.</translation>
    </message>
    <message>
        <source>The print job %1:</source>
        <translation>Il lavoro di stampa %1:</translation>
    </message>
    <message>
        <source>Open in default PDF reader</source>
        <translation>Apri nel lettore PDF predefinito</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Apri la cartella che lo contiene</translation>
    </message>
    <message>
        <source>The damaged file is kept as &quot;%1&quot;.</source>
        <translation>Il file danneggiato è conservato come &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>One of the application components is missing or corrupted (%1).
Please reinstall the application and try again.</source>
        <translation>Un componente dell'applicazione manca o è danneggiato (%1).
Reinstallare l'applicazione e riprovare.</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pollici</translation>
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
        <translation>Punti</translation>
    </message>
    <message>
        <source>End of Document</source>
        <translation>Fine del documento</translation>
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
        <translation>Esci</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
    <message>
        <source>Relaydock</source>
        <translation>Relaydock</translation>
    </message>
    <message>
        <source>Printing completed</source>
        <translation>Stampa completata</translation>
    </message>
    <message>
        <source>Check your new created pdf documents</source>
        <translation>Controlli i documenti PDF appena creati</translation>
    </message>
    <message>
        <source>The process failed to start</source>
        <translation>Impossibile avviare il processo</translation>
    </message>
    <message>
        <source>The process crashed some time after starting successfully</source>
        <translation>Il processo si è arrestato in modo anomalo qualche tempo dopo l'avvio</translation>
    </message>
    <message>
        <source>The last waitFor...() function timed out</source>
        <translation>L'ultima funzione waitFor...() è scaduta</translation>
    </message>
    <message>
        <source>An error occurred when attempting to read from the process</source>
        <translation>Si è verificato un errore durante la lettura dal processo</translation>
    </message>
    <message>
        <source>An error occurred when attempting to write to the process</source>
        <translation>Si è verificato un errore durante la scrittura nel processo</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>Si è verificato un errore sconosciuto</translation>
    </message>
    <message>
        <source>Are you sure you want to terminate Relaydock?
(Notice, this will disable PDF creation until you restart the session)</source>
        <translation>Chiudere davvero Relaydock?
(Nota: la creazione di PDF resterà disattivata fino al riavvio della sessione)</translation>
    </message>
    <message>
        <source>Currently there are conversions that are still in progress. 
Do you want application to wait until conversions get done?
(Notice, If you click &quot;Yes&quot; application will quit after all in-progress conversions get done,
otherwise application will quit immediatelly withouth waithing for conversions to complete</source>
        <translation>Alcune conversioni sono ancora in corso.
Attendere che vengano completate?
(Nota: scegliendo &quot;Sì&quot; l'applicazione verrà chiusa al termine di tutte le conversioni in corso,
altrimenti verrà chiusa subito senza attendere il completamento delle conversioni)</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::RelaydockApplication</name>
    <message>
        <source>Unknown error has been detected</source>
        <translation>È stato rilevato un errore sconosciuto</translation>
    </message>
</context>
</TS>
