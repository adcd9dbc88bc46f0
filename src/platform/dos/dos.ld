/* DOCVIEW.EXE, small model: the MZ header, the code segment and the data
   segment (DS = SS = ES) with .data, .bss, the heap and the stack. No
   relocations: DOS sets CS and SS from the header, the start-up code DS and
   ES. A segment that outgrows 64 KiB, or a static initialiser, fails the
   link. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(dos_start)

/* HEAP_BYTES and STACK_BYTES come from the command line (--defsym). */

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                            /* "MZ" */
    SHORT(dos_file_bytes % 512)                /* bytes in the last page: 0, full */
    SHORT((dos_file_bytes + 511) / 512)        /* pages of the file */
    SHORT(0)                                 /* relocations */
    SHORT(2)                                 /* header paragraphs */
    SHORT(dos_extra_paragraphs)                /* extra memory needed... */
    SHORT(dos_extra_paragraphs)                /* ...and no more, or DOS gives all */
    SHORT(dos_code_bytes / 16)                 /* SS, from the load segment */
    SHORT(dos_stack_top)                       /* SP */
    SHORT(0)                                 /* checksum */
    SHORT(dos_start)                         /* IP */
    SHORT(0)                                 /* CS, from the load segment */
    SHORT(0x1C)                              /* relocation table */
    SHORT(0)                                 /* overlay */
    . = 32;
  }

  .text 0 : AT(32)
  {
    KEEP(*(.text.start))
    *(.text .text.*)
    . = ALIGN(16);
  }
  dos_code_bytes = SIZEOF(.text);

  .data 0 : AT(32 + dos_code_bytes)
  {
    /* Nothing lives at offset 0, which is the null pointer. */
    LONG(0) LONG(0)
    *(.rodata .rodata.*)
    *(.data .data.*)
    KEEP(*(.docview_viewer))
    . = ALIGN(2);
    dos_data_end = .;
    /* Zeros to the next multiple of 512 bytes of the file: a document
       appended to the program (COPY /B DOCVIEW.EXE+PLIK.TXT KOPIA.EXE)
       then starts where the header's last page ends, as docview looks for
       it. They load where .bss begins, which the start-up code clears. */
    . = . + (512 - (32 + dos_code_bytes + .) % 512) % 512;
  }
  dos_data_bytes = SIZEOF(.data);
  dos_file_bytes = 32 + dos_code_bytes + dos_data_bytes;

  .bss dos_data_end (NOLOAD) :
  {
    dos_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    dos_bss_end = .;
  }
  dos_heap_start = dos_bss_end;
  dos_heap_end = dos_heap_start + HEAP_BYTES;
  dos_stack_top = dos_heap_end + STACK_BYTES;
  dos_extra_paragraphs = (dos_stack_top - dos_data_bytes + 15) / 16;

  .static_initialisers (NOLOAD) :
  {
    *(.init_array .init_array.* .ctors .ctors.* .fini_array .fini_array.* .dtors .dtors.*)
  }

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.debug*) }
}

ASSERT(SIZEOF(.static_initialisers) == 0, "a static initialiser: DOCVIEW.EXE has no code to run it")
ASSERT(dos_code_bytes <= 0x10000, "the code segment is over 64 KiB")
ASSERT(dos_stack_top <= 0x10000, "the data segment (data, heap and stack) is over 64 KiB")
ASSERT(dos_stack_top >= dos_data_bytes, "the file's last page reaches past the stack")
