import type { NavigateFunction } from 'react-router';
import { goBackOr } from '../../ui/navigation/go-back';

export { canGoBack } from '../../ui/navigation/go-back';

export function goBackOrHome(navigate: NavigateFunction): void {
  goBackOr(navigate, '/');
}
