<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Cannot parse configuration file &quot;%1&quot;</source>
        <translation>No se puede analizar el archivo de configuración &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Configuration file &quot;%1&quot; is broken</source>
        <translation>El archivo de configuración &quot;%1&quot; está dañado</translation>
    </message>
    <message>
        <source>&quot;%1&quot; entry is empty.
Please, check the structure of &quot;%2&quot;.
Default value will be used.</source>
        <translation>La entrada &quot;%1&quot; está vacía.
Compruebe la estructura de &quot;%2&quot;.
Se usará el valor predeterminado.</translation>
    </message>
    <message>
        <source>Cannot create &quot;%1&quot;</source>
        <translation>No se puede crear &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save PDF As:</source>
        <translation>Guardar PDF como:</translation>
    </message>
    <message>
        <source>When PDF Is Created:</source>
        <translation>Al crear el PDF:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Examinar...</translation>
    </message>
    <message>
        <source>O&amp;ptions...</source>
        <translation>O&amp;pciones...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Creating PDF...</source>
        <translation>Creando PDF...</translation>
    </message>
    <message>
        <source>Creating PDF</source>
        <translation>Creando PDF</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Cancelando...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Open in Quiverleaf Professional</source>
        <translation>Abrir en Quiverleaf Professional</translation>
    </message>
    <message>
        <source>Open in Default PDF Reader</source>
        <translation>Abrir en el lector de PDF predeterminado</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir la carpeta contenedora</translation>
    </message>
    <message>
        <source>Do Nothing</source>
        <translation>No hacer nada</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>Procesando</translation>
    </message>
    <message>
        <source>Preparing files</source>
        <translation>Preparando archivos</translation>
    </message>
    <message>
        <source>Creating job</source>
        <translation>Creando trabajo</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Imprimiendo</translation>
    </message>
    <message>
        <source>Producing PostScript file</source>
        <translation>Generando archivo PostScript</translation>
    </message>
    <message>
        <source>Merging hyperlinks, bookmarks, comments</source>
        <translation>Combinando hipervínculos, marcadores y comentarios</translation>
    </message>
    <message>
        <source>Generating PDF file</source>
        <translation>Generando archivo PDF</translation>
    </message>
    <message>
        <source>Loading document</source>
        <translation>Cargando documento</translation>
    </message>
    <message>
        <source>Resizing pages</source>
        <translation>Ajustando el tamaño de las páginas</translation>
    </message>
    <message>
        <source>Adding document information</source>
        <translation>Añadiendo información del documento</translation>
    </message>
    <message>
        <source>Applying view options</source>
        <translation>Aplicando opciones de visualización</translation>
    </message>
    <message>
        <source>Encrypting</source>
        <translation>Cifrando</translation>
    </message>
    <message>
        <source>Adding image</source>
        <translation>Añadiendo imagen</translation>
    </message>
    <message>
        <source>Drawing image</source>
        <translation>Dibujando imagen</translation>
    </message>
    <message>
        <source>Saving result PDF</source>
        <translation>Guardando el PDF resultante</translation>
    </message>
    <message>
        <source>All Supported Files (%1)</source>
        <translation>Todos los archivos compatibles (%1)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>This operation requires GhostScript.
Please, install from the link below and try again:</source>
        <translation>Esta operación requiere GhostScript.
Instálelo desde el enlace siguiente y vuelva a intentarlo:</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Details:</source>
        <translation>Detalles:</translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation>Co&amp;piar</translation>
    </message>
    <message numerus="yes">
        <source>%n earlier failure(s) are in the log only.</source>
        <translation>
            <numerusform>%n error anterior solo figura en el registro.</numerusform>
            <numerusform>%n errores anteriores solo figuran en el registro.</numerusform>
        </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Pregunta</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Y&amp;es</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Promedio</translation>
    </message>
    <message>
        <source>Subsample</source>
        <translation>Submuestreo</translation>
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
        <translation>Reducir resolución:</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Resolución:</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Compresión:</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Mínima</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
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
        <translation>Máxima</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>Calidad:</translation>
    </message>
    <message>
        <source>Color Images</source>
        <translation>Imágenes en color</translation>
    </message>
    <message>
        <source>Grayscale Images</source>
        <translation>Imágenes en escala de grises</translation>
    </message>
    <message>
        <source>Monochrome Images</source>
        <translation>Imágenes monocromas</translation>
    </message>
    <message>
        <source>Compress &amp;Text</source>
        <translation>Comprimir &amp;texto</translation>
    </message>
    <message>
        <source>&amp;Embed All Fonts</source>
        <translation>&amp;Incrustar todas las fuentes</translation>
    </message>
    <message>
        <source>Subset Fonts When &amp;Percentage of Characters Used Is Less Than:</source>
        <translation>Incrustar subconjuntos de fuentes cuando el &amp;porcentaje de caracteres usados sea inferior a:</translation>
    </message>
    <message>
        <source>Convert CM&amp;YK Images to RGB</source>
        <translation>Convertir imágenes CM&amp;YK a RGB</translation>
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
        <translation>Asunto:</translation>
    </message>
    <message>
        <source>Keywords:</source>
        <translation>Palabras clave:</translation>
    </message>
    <message>
        <source>Retain &amp;Hyperlinks from Source Document</source>
        <translation>Conservar &amp;hipervínculos del documento de origen</translation>
    </message>
    <message>
        <source>Retain &amp;Bookmarks from Source Document</source>
        <translation>Conservar &amp;marcadores del documento de origen</translation>
    </message>
    <message>
        <source>Retain Co&amp;mments from Source Document</source>
        <translation>Conservar co&amp;mentarios del documento de origen</translation>
    </message>
    <message>
        <source>Current Sheet or &amp;First Sheet</source>
        <translation>Hoja actual o &amp;primera hoja</translation>
    </message>
    <message>
        <source>Entire &amp;Workbook</source>
        <translation>&amp;Libro completo</translation>
    </message>
    <message>
        <source>When Source Document Is MS Excel Spreadsheet, Create PDF From:</source>
        <translation>Si el documento de origen es una hoja de cálculo de MS Excel, crear el PDF a partir de:</translation>
    </message>
    <message>
        <source>PDF Creation Options</source>
        <translation>Opciones de creación de PDF</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Seguridad</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
    <message>
        <source>Fonts &amp;&amp; Colors</source>
        <translation>Fuentes &amp;&amp; colores</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vista</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>&amp;Restore Standard</source>
        <translation>&amp;Restaurar predeterminados</translation>
    </message>
    <message>
        <source>&amp;Load from File...</source>
        <translation>&amp;Cargar desde archivo...</translation>
    </message>
    <message>
        <source>&amp;Save to File...</source>
        <translation>&amp;Guardar en archivo...</translation>
    </message>
    <message>
        <source>Save as &amp;Default</source>
        <translation>Guardar como &amp;predeterminado</translation>
    </message>
    <message>
        <source>&amp;Use Default Location and File Name</source>
        <translation>&amp;Usar la ubicación y el nombre de archivo predeterminados</translation>
    </message>
    <message>
        <source>Use Location of the Last Created PDF and Default File &amp;Name</source>
        <translation>Usar la ubicación del último PDF creado y el &amp;nombre de archivo predeterminado</translation>
    </message>
    <message>
        <source>Use Loca&amp;tion and File Name of the Last Created PDF</source>
        <translation>Usar la ubica&amp;ción y el nombre de archivo del último PDF creado</translation>
    </message>
    <message>
        <source>Default Location:</source>
        <translation>Ubicación predeterminada:</translation>
    </message>
    <message>
        <source>Show &amp;PDF Creation Progress</source>
        <translation>Mostrar el progreso de creación de &amp;PDF</translation>
    </message>
    <message>
        <source>Open in %1</source>
        <translation>Abrir en %1</translation>
    </message>
    <message>
        <source>Confirm Output PDF Location and &amp;File Name</source>
        <translation>Confirmar la ubicación y el nombre de &amp;archivo del PDF de salida</translation>
    </message>
    <message>
        <source>Initial Output PDF Location and File Name</source>
        <translation>Ubicación y nombre de archivo iniciales del PDF de salida</translation>
    </message>
    <message>
        <source>Repl&amp;ace</source>
        <translation>Re&amp;emplazar</translation>
    </message>
    <message>
        <source>As&amp;k for Action</source>
        <translation>Pre&amp;guntar qué hacer</translation>
    </message>
    <message>
        <source>Auto&amp;matically Alter the Output PDF File Name</source>
        <translation>Cambiar auto&amp;máticamente el nombre de archivo del PDF de salida</translation>
    </message>
    <message>
        <source>If a File With the Same Location and File Name Already Exists Then:</source>
        <translation>Si ya existe un archivo con la misma ubicación y nombre:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Propietario:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <source>The owner password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>No se pudo leer la contraseña de propietario del almacén de credenciales. Los PDF que deban cifrarse no se crearán hasta que se vuelva a introducir.</translation>
    </message>
    <message>
        <source>The owner password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>No se pudo guardar la contraseña de propietario en el almacén de credenciales. Se usará hasta que se cierre el programa.</translation>
    </message>
    <message>
        <source>The user password could not be read from the credential store. PDFs that are to be encrypted are not created until it is entered again.</source>
        <translation>No se pudo leer la contraseña de usuario del almacén de credenciales. Los PDF que deban cifrarse no se crearán hasta que se vuelva a introducir.</translation>
    </message>
    <message>
        <source>The user password could not be kept in the credential store. It is used until the program ends.</source>
        <translation>No se pudo guardar la contraseña de usuario en el almacén de credenciales. Se usará hasta que se cierre el programa.</translation>
    </message>
    <message>
        <source>Allow &amp;Printing</source>
        <translation>Permitir &amp;imprimir</translation>
    </message>
    <message>
        <source>Allow Cop&amp;ying Content</source>
        <translation>Permitir co&amp;piar el contenido</translation>
    </message>
    <message>
        <source>Allow &amp;Modifying Document</source>
        <translation>Permitir &amp;modificar el documento</translation>
    </message>
    <message>
        <source>Allow &amp;Adding Comments</source>
        <translation>Permitir &amp;agregar comentarios</translation>
    </message>
    <message>
        <source>Lo&amp;w-resolution Printing Only</source>
        <translation>Solo impresión de &amp;baja resolución</translation>
    </message>
    <message>
        <source>Allow Copying Content for Access&amp;ibility</source>
        <translation>Permitir copiar el contenido para a&amp;ccesibilidad</translation>
    </message>
    <message>
        <source>Allow &amp;Filling in Forms</source>
        <translation>Permitir rellenar &amp;formularios</translation>
    </message>
    <message>
        <source>Allow Assem&amp;bling Document</source>
        <translation>Permitir en&amp;samblar el documento</translation>
    </message>
    <message>
        <source>S&amp;ecure PDF</source>
        <translation>PDF &amp;seguro</translation>
    </message>
    <message>
        <source>Passwords</source>
        <translation>Contraseñas</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permisos</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not be longer than %2 bytes</source>
        <translation>&quot;Seguridad&quot;: la contraseña &quot;%1&quot; no puede tener más de %2 bytes</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;%1&quot; password must not contain control characters</source>
        <translation>&quot;Seguridad&quot;: la contraseña &quot;%1&quot; no puede contener caracteres de control</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;Owner&quot; password must not be empty</source>
        <translation>&quot;Seguridad&quot;: la contraseña &quot;Propietario&quot; no puede estar vacía</translation>
    </message>
    <message>
        <source>&quot;Security&quot;: &quot;User&quot; and &quot;Owner&quot; passwords must be different</source>
        <translation>&quot;Seguridad&quot;: las contraseñas &quot;Usuario&quot; y &quot;Propietario&quot; deben ser distintas</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Propietario</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Start With</source>
        <translation>Al abrir</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Fit Window</source>
        <translation>Ajustar a la ventana</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Ajustar al ancho</translation>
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
        <translation>Ocultar barra de &amp;herramientas</translation>
    </message>
    <message>
        <source>Hide Window User &amp;Interface</source>
        <translation>Ocultar la &amp;interfaz de la ventana</translation>
    </message>
    <message>
        <source>Center &amp;Window</source>
        <translation>Centrar &amp;ventana</translation>
    </message>
    <message>
        <source>Hide &amp;Menubar</source>
        <translation>Ocultar barra de &amp;menús</translation>
    </message>
    <message>
        <source>Resize Window to &amp;First Page Size</source>
        <translation>Ajustar la ventana al tamaño de la &amp;primera página</translation>
    </message>
    <message>
        <source>S&amp;how Document Title</source>
        <translation>Mostrar &amp;título del documento</translation>
    </message>
    <message>
        <source>Normal View</source>
        <translation>Vista normal</translation>
    </message>
    <message>
        <source>Outline Panel</source>
        <translation>Panel de marcadores</translation>
    </message>
    <message>
        <source>Thumbnail Panel</source>
        <translation>Panel de miniaturas</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>Page Mode after Full Screen:</source>
        <translation>Modo de página tras pantalla completa:</translation>
    </message>
    <message>
        <source>Single Page</source>
        <translation>Una página</translation>
    </message>
    <message>
        <source>One Column</source>
        <translation>Una columna</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Left</source>
        <translation>Dos columnas, primera página a la izquierda</translation>
    </message>
    <message>
        <source>Two Columns, First Page on Right</source>
        <translation>Dos columnas, primera página a la derecha</translation>
    </message>
    <message>
        <source>Page Mode:</source>
        <translation>Modo de página:</translation>
    </message>
    <message>
        <source>Page Layout:</source>
        <translation>Diseño de página:</translation>
    </message>
    <message>
        <source>Ghostscript, which converts print jobs, cannot be found</source>
        <translation>No se encuentra Ghostscript, que convierte los trabajos de impresión</translation>
    </message>
    <message>
        <source>Ghostscript could not convert the job's data and stopped with an error</source>
        <translation>Ghostscript no pudo convertir los datos del trabajo y se detuvo con un error</translation>
    </message>
    <message>
        <source>Ghostscript was ended by a signal</source>
        <translation>Ghostscript fue detenido por una señal</translation>
    </message>
    <message>
        <source>Ghostscript could not be started</source>
        <translation>No se pudo iniciar Ghostscript</translation>
    </message>
    <message>
        <source>A file of the job could not be opened</source>
        <translation>No se pudo abrir un archivo del trabajo</translation>
    </message>
    <message>
        <source>The PDF file could not be created</source>
        <translation>No se pudo crear el archivo PDF</translation>
    </message>
    <message>
        <source>The PDF file could not be saved</source>
        <translation>No se pudo guardar el archivo PDF</translation>
    </message>
    <message>
        <source>Reading or writing a file of the job failed</source>
        <translation>Error al leer o escribir un archivo del trabajo</translation>
    </message>
    <message>
        <source>There was not enough memory</source>
        <translation>No había suficiente memoria</translation>
    </message>
    <message>
        <source>The PDF could not be encrypted</source>
        <translation>No se pudo cifrar el PDF</translation>
    </message>
    <message>
        <source>The creation options ask for something this installation cannot do</source>
        <translation>Las opciones de creación piden algo que esta instalación no puede hacer</translation>
    </message>
    <message>
        <source>Access to a file of the job was denied</source>
        <translation>Se denegó el acceso a un archivo del trabajo</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (job %2)</source>
        <translation>&quot;%1&quot; (trabajo %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (spool file %2)</source>
        <translation>&quot;%1&quot; (archivo de cola %2)</translation>
    </message>
    <message>
        <source>The reason is unknown.</source>
        <translation>Se desconoce el motivo.</translation>
    </message>
    <message>
        <source>%1 (%2).</source>
        <translation>%1 (%2).</translation>
    </message>
    <message>
        <source>The print job %1 could not be converted.</source>
        <translation>No se pudo convertir el trabajo de impresión %1.</translation>
    </message>
    <message>
        <source>The print job %1:</source>
        <translation>El trabajo de impresión %1:</translation>
    </message>
    <message>
        <source>Open in default PDF reader</source>
        <translation>Abrir en el lector de PDF predeterminado</translation>
    </message>
    <message>
        <source>Open containing folder</source>
        <translation>Abrir la carpeta contenedora</translation>
    </message>
    <message>
        <source>The damaged file is kept as &quot;%1&quot;.</source>
        <translation>El archivo dañado se conserva como &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>One of the application components is missing or corrupted (%1).
Please reinstall the application and try again.</source>
        <translation>Falta un componente de la aplicación o está dañado (%1).
Vuelva a instalar la aplicación e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pulgadas</translation>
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
        <translation>Puntos</translation>
    </message>
    <message>
        <source>End of Document</source>
        <translation>Final del documento</translation>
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
        <translation>Salir</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
    <message>
        <source>Relaydock</source>
        <translation>Relaydock</translation>
    </message>
    <message>
        <source>Printing completed</source>
        <translation>Impresión completada</translation>
    </message>
    <message>
        <source>Check your new created pdf documents</source>
        <translation>Revise sus documentos PDF recién creados</translation>
    </message>
    <message>
        <source>The process failed to start</source>
        <translation>No se pudo iniciar el proceso</translation>
    </message>
    <message>
        <source>The process crashed some time after starting successfully</source>
        <translation>El proceso se bloqueó un tiempo después de iniciarse correctamente</translation>
    </message>
    <message>
        <source>The last waitFor...() function timed out</source>
        <translation>La última función waitFor...() superó el tiempo de espera</translation>
    </message>
    <message>
        <source>An error occurred when attempting to read from the process</source>
        <translation>Se produjo un error al leer del proceso</translation>
    </message>
    <message>
        <source>An error occurred when attempting to write to the process</source>
        <translation>Se produjo un error al escribir en el proceso</translation>
    </message>
    <message>
        <source>An unknown error occurred</source>
        <translation>Se produjo un error desconocido</translation>
    </message>
    <message>
        <source>Are you sure you want to terminate Relaydock?
(Notice, this will disable PDF creation until you restart the session)</source>
        <translation>¿Seguro que desea cerrar Relaydock?
(Aviso: no se crearán PDF hasta que reinicie la sesión)</translation>
    </message>
    <message>
        <source>Currently there are conversions that are still in progress. 
Do you want application to wait until conversions get done?
(Notice, If you click &quot;Yes&quot; application will quit after all in-progress conversions get done,
otherwise application will quit immediatelly withouth waithing for conversions to complete</source>
        <translation>Todavía hay conversiones en curso.
¿Desea que la aplicación espere a que terminen?
(Aviso: si hace clic en &quot;Sí&quot;, la aplicación se cerrará cuando terminen todas las conversiones en curso;
de lo contrario, se cerrará inmediatamente sin esperar a que terminen)</translation>
    </message>
</context>
<context>
    <name>Vantrelle::QZA::RelaydockApplication</name>
    <message>
        <source>Unknown error has been detected</source>
        <translation>Se ha detectado un error desconocido</translation>
    </message>
</context>
</TS>
