import { useEffect } from 'react';
import { useCore } from '../feature-api/app-services';

/** The browser's own menu stays for text fields and editable content only. */
export function shouldKeepNativeContextMenu(target: EventTarget | null | undefined): boolean {
  if (!target || typeof (target as Element).tagName !== 'string') return false;
  const element = target as HTMLElement;
  if (element.isContentEditable === true) return true;
  const editableHost = element.closest?.('[contenteditable]');
  if (editableHost && editableHost.getAttribute('contenteditable') !== 'false') return true;
  const tag = element.tagName.toUpperCase();
  return tag === 'INPUT' || tag === 'TEXTAREA';
}

export function useDesktopContextMenuGuard(): void {
  const { shell } = useCore();
  useEffect(() => {
    if (!shell.isDesktopShell() || typeof document === 'undefined') return undefined;
    const onContextMenu = (event: MouseEvent) => {
      if (!shouldKeepNativeContextMenu(event.target)) event.preventDefault();
    };
    document.addEventListener('contextmenu', onContextMenu);
    return () => document.removeEventListener('contextmenu', onContextMenu);
  }, [shell]);
}
