import type { NavigateFunction } from 'react-router';
import { canGoBack } from '../../ui/navigation/can-go-back';

export { canGoBack };

export function goBackOrHome(navigate: NavigateFunction): void {
  if (canGoBack()) void navigate(-1);
  else void navigate('/', { replace: true });
}
